#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kHistoryEntries = 5;

// The settings file, byte for byte: little-endian 32-bit integers and NUL-terminated GBK texts
// in fixed slots. Bytes after a text's NUL are kept but not significant.
struct SettingsBlock {
    std::int32_t threadCount;
    std::int32_t displayMode;
    std::array<char, 256> downloadFolder;
    std::array<std::array<char, 256>, kHistoryEntries> folderHistory;
    std::array<std::array<char, 500>, kHistoryEntries> barHistory;
    std::array<char, 64> namePrefix;
    std::array<char, 64> nameSuffix;
    std::int32_t nameMode;
    std::array<char, 64> replaceFrom;
    std::array<char, 64> replaceTo;
    std::int32_t timeoutSeconds;
    std::int32_t reserved;
};

static_assert(std::endian::native == std::endian::little, "the file's integers are little-endian");
static_assert(sizeof(SettingsBlock) == 4312);
static_assert(offsetof(SettingsBlock, threadCount) == 0);
static_assert(offsetof(SettingsBlock, displayMode) == 4);
static_assert(offsetof(SettingsBlock, downloadFolder) == 8);
static_assert(offsetof(SettingsBlock, folderHistory) == 264);
static_assert(offsetof(SettingsBlock, barHistory) == 1544);
static_assert(offsetof(SettingsBlock, namePrefix) == 4044);
static_assert(offsetof(SettingsBlock, nameSuffix) == 4108);
static_assert(offsetof(SettingsBlock, nameMode) == 4172);
static_assert(offsetof(SettingsBlock, replaceFrom) == 4176);
static_assert(offsetof(SettingsBlock, replaceTo) == 4240);
static_assert(offsetof(SettingsBlock, timeoutSeconds) == 4304);
static_assert(offsetof(SettingsBlock, reserved) == 4308);

inline constexpr int kMinThreadCount = 1;
inline constexpr int kMaxThreadCount = 15;
inline constexpr int kMinTimeoutSeconds = 10;
inline constexpr int kMaxTimeoutSeconds = 300;

// 5 threads, thumbnails, a 10-second time-out, prefix "?2." and every other byte zero.
SettingsBlock DefaultSettingsBlock();
