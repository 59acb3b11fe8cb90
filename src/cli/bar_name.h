#pragma once

#include <string>
#include <string_view>

// The bar name as the window's search takes it: blanks trimmed at both ends, and a trailing
// "吧" dropped when it is the name's first.
std::u16string SearchBarName(std::u16string_view typed);
