#pragma once

#include <cstddef>
#include <string_view>

// The searches under FindMarker, with vector instructions where the processor has them.
// Both expect from <= text.size(); they answer text.npos when there is no match.

std::size_t FindCodeUnit(std::u16string_view text, char16_t unit, std::size_t from);

// For a marker of two units or more that fits in the text after from.
std::size_t FindLongMarker(std::u16string_view text, std::u16string_view marker, std::size_t from);
