#pragma once

#include <cstdint>
#include <string>

// One picture fetched whole: its address, the file written, the file's size, and when (seconds
// since the epoch).
struct ArchiveRecord {
    std::u16string pictureUrl;
    std::u16string file;
    int64_t size = 0;
    int64_t fetchedAt = 0;
};

// True when the recorded file is still there with the recorded size.
bool StillOnDisk(const ArchiveRecord& record);
