#pragma once

#include <string>
#include <string_view>

// The bar name as typed, without the blanks at both ends: ASCII white space and every Unicode
// blank (U+00A0, U+3000 and the other spaces and line separators).
std::u16string TrimmedBarName(std::u16string_view typed);
// Without a trailing "吧" when it is the name's first.
std::u16string WithoutBarSuffix(std::u16string_view name);
// The bar name as a search takes it: trimmed, then without a trailing "吧". A one-key run takes
// the name as typed instead.
std::u16string SearchBarName(std::u16string_view typed);
