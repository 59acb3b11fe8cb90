#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The terminal and the command line speak UTF-8; the core's text is UTF-16.
std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

// Columns the text takes on a terminal: East Asian wide characters take two.
std::size_t DisplayWidth(std::u16string_view text);

// The text followed by blanks up to width columns.
std::u16string PaddedTo(std::u16string_view text, std::size_t width);
