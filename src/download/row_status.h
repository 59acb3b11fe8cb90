#pragma once

#include <cstdint>

// The status a row report is given; not stored in the entry.
enum class RowStatus : int32_t { Waiting = 0, Running = 1, Done = 2, Failed = 3 };

// The list's columns, in order.
enum QueueColumn : int {
    kAlbumColumn = 0,
    kTaskColumn = 1,
    kSizeColumn = 2,
    kSpeedColumn = 3,
    kProgressColumn = 4,
    kTimeColumn = 5,
    kSequenceColumn = 6,
    kTargetColumn = 7,
    kColumnCount = 8,
};
