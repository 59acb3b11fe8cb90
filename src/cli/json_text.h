#pragma once

#include <string>
#include <string_view>

// The text as a JSON string, quotes included: UTF-8, with quote, backslash and the control
// characters escaped.
std::string JsonString(std::u16string_view text);
