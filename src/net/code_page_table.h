#pragma once

#include <array>
#include <string_view>

// One code page identifier with its name and the system converter's name for it. Rows with an
// empty name never match a charset; rows without a converter name cannot be converted.
struct CodePageRow {
    int codePage;
    std::u16string_view name;
    const char* iconvName;
};

inline constexpr int kUtf8CodePage = 65001;
inline constexpr int kGbkCodePage = 936;

// Every code page identifier in ascending order of number; built at compile time, read only.
extern const std::array<CodePageRow, 152> CodePageTable;

// GBK (any letter case) is 936; else the first row whose name matches ignoring ASCII case; else
// UTF-8. The name is not trimmed.
int CodePageOf(std::u16string_view charsetName);
