#pragma once

#include <string>

// Why the store keeps nothing, or stopped keeping what a run does.
enum class StoreFault {
    kNone,
    // another Vantrel writes this data folder's queue
    kHeldByOther,
    // its schema version is past the one this program knows
    kNewerVersion,
    kDiskFull,
    // the file or its folder cannot be written
    kReadOnly,
    // another program held the file locked past the busy time-out
    kLocked,
    kInputOutput,
    kCannotOpen,
};

// The fault behind an SQLite result code that failed, told by the system's error where there is
// one: SQLite reports a full disk while making its index file as an I/O error.
StoreFault FaultOf(int sqliteResult, int systemError);
// A write error SQLite tells as an I/O error and without the system's error, where the files in
// folder cannot grow: the disk has next to no room left, or the process a file size limit.
bool NoRoomToGrow(const std::string& folder);
