#pragma once

#include <string>
#include <string_view>

// Percent-encodes every code unit outside the safe set as its UTF-8 bytes; "%" is safe, so
// encoded text passes through unchanged.
std::u16string UrlEncode(std::u16string_view text);
