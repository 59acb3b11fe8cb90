#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The three rules every page scan of the forum site follows.

inline constexpr std::size_t kNotFound = std::u16string_view::npos;

// The first occurrence of marker at or after from, or kNotFound (also when from is past the end).
std::size_t FindMarker(std::u16string_view text, std::u16string_view marker, std::size_t from);

// The characters from a up to, not including, b; empty when the span is empty, reversed or
// starts past the end, cut at the end of the text.
std::u16string_view Piece(std::u16string_view text, std::size_t a, std::size_t b);

// A decimal integer after leading blanks, with an optional sign, stopping at the first
// non-digit; no digits give 0. Values beyond 32 bits saturate.
std::int32_t ReadNumber(std::u16string_view text);

// Every "\/" replaced by "/".
std::u16string UnescapeSlashes(std::u16string_view text);
