#pragma once

#include <string>
#include <string_view>

// Undoes the backslash escapes of a JSON text; reads at most the first 200 units.
std::u16string DecodeUnicodeEscapes(std::u16string_view text);
