/*
 * Copies SQLite's default VFS with its sleep swapped for a counter, and keeps that copy as the
 * default until the destructor puts the real one back.
 */
#include "support/store_lock_waits.h"

#include <sqlite3.h>

namespace {

sqlite3_vfs counting{};

}  // namespace

std::atomic<int> StoreLockWaits::sleeps_{0};

StoreLockWaits::StoreLockWaits() : real_(sqlite3_vfs_find(nullptr)) {
    sleeps_.store(0);
    counting = *real_;
    counting.zName = "vantrel-counted-sleeps";
    counting.pNext = nullptr;
    counting.xSleep = &StoreLockWaits::CountSleep;
    sqlite3_vfs_register(&counting, 1);
}

StoreLockWaits::~StoreLockWaits() {
    sqlite3_vfs_unregister(&counting);
    sqlite3_vfs_register(real_, 1);
}

int StoreLockWaits::CountSleep(sqlite3_vfs* /*vfs*/, int microseconds) {
    sleeps_.fetch_add(1);
    // Reports the whole time as slept, though none passed.
    return microseconds;
}
