#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the targets turn libFuzzer's bytes into their inputs.
namespace fuzz_input {

std::string_view Bytes(const std::uint8_t* data, std::size_t size);
// The bytes read as UTF-8, so seeds can be plain page files; a byte that starts no valid sequence
// becomes U+FFFD.
std::u16string Utf8Text(std::string_view bytes);
// The bytes as little-endian UTF-16 code units, lone surrogates kept; an odd last byte is dropped.
std::u16string Utf16Units(std::string_view bytes);
// The parts between separators; always at least one part.
std::vector<std::u16string> Split(std::u16string_view text, char16_t separator);

}  // namespace fuzz_input
