#pragma once

#include <string>
#include <string_view>

// Text conversions of the sample forum's pages.
namespace sample_forum {

std::string ToUtf8(std::u16string_view text);
// Invalid sequences become U+FFFD.
std::u16string FromUtf8(std::string_view bytes);
// Characters GBK lacks become "?".
std::string Utf8ToGbk(std::string_view utf8);
// A JSON string's content as the site writes it: ASCII only, "\uXXXX" and "\/" escapes.
std::string JsonEscaped(std::u16string_view text);

}  // namespace sample_forum
