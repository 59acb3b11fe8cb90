#pragma once

#include <optional>
#include <string_view>

#include "net/code_page_table.h"

// Bar names live in GBK: the forum's own code page, and the one the settings file keeps the bar
// history in. A name with a character beyond it would reach the site and the album folders as
// replacement characters.
inline constexpr int kBarNameCodePage = kGbkCodePage;

// The first character of the name that the bar names' code page cannot hold, as a code point;
// half a surrogate pair stands for itself. None when it holds them all.
std::optional<char32_t> FirstCharacterOutsideCodePage(std::u16string_view barName);
