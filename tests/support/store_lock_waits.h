#pragma once

#include <atomic>

struct sqlite3_vfs;

// While it lives, every SQLite connection opened is counted each time it sleeps to wait for a
// lock, and wakes at once: a busy time-out runs out after its count of sleeps, with no time
// passing. Connections opened before it keep the real sleep, those opened while it lived keep
// the counted one.
class StoreLockWaits {
public:
    StoreLockWaits();
    StoreLockWaits(const StoreLockWaits&) = delete;
    StoreLockWaits& operator=(const StoreLockWaits&) = delete;
    ~StoreLockWaits();

    int Sleeps() const { return sleeps_.load(); }

private:
    static int CountSleep(sqlite3_vfs* vfs, int microseconds);

    static std::atomic<int> sleeps_;
    sqlite3_vfs* const real_;
};
