#pragma once

#include <cstdint>

// The status a row report is given; not stored in the entry. Skipped: the picture was fetched
// before and its file is still there. Retrying: a transient failure waits for its next attempt.
enum class RowStatus : int32_t {
    Waiting = 0,
    Running = 1,
    Done = 2,
    Failed = 3,
    Skipped = 4,
    Retrying = 5
};

// Done, Failed and Skipped end a task's work on the row and name its target.
inline bool IsFinal(RowStatus status) {
    return status == RowStatus::Done || status == RowStatus::Failed || status == RowStatus::Skipped;
}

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
