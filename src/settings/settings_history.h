#pragma once

#include <string_view>

class Settings;

// Puts the text, in GBK, at the top of the history unless an entry holds exactly those bytes
// already; the fifth entry drops out. Neither saves the file.
void AddFolderHistory(Settings& settings, std::u16string_view folder);
void AddBarHistory(Settings& settings, std::u16string_view barName);
