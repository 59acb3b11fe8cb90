/*
 * Carries checkpoints from the committing thread to one of their own. The hook on the writer's
 * connection hands the log's size to LogGrew, which leaves a request in the flags guarded by
 * mutex_; CheckpointWhenAsked wakes, waits for its moment and checkpoints on the second
 * connection.
 */
#include "store/store_checkpoints.h"

#include <sqlite3.h>

#include "store/sqlite_database.h"

StoreCheckpoints::StoreCheckpoints(SqliteDatabase& writer,
                                   std::unique_ptr<SqliteDatabase> connection)
    : writer_(writer),
      connection_(std::move(connection)),
      thread_([this] { CheckpointWhenAsked(); }) {
    // a hook of its own replaces SQLite's checkpoint at commit
    sqlite3_wal_hook(
        writer_.Handle(),
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<StoreCheckpoints*>(self)->LogGrew(pages);
            return SQLITE_OK;
        },
        this);
}

StoreCheckpoints::~StoreCheckpoints() {
    // Unhooked first, so no later commit calls into an object being destroyed.
    sqlite3_wal_hook(writer_.Handle(), nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StoreCheckpoints::LogGrew(int pages) {
    if (pages < kLogPages) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        wanted_ = true;
        large_ = pages >= kLargeLogPages;
        lastGrowth_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

void StoreCheckpoints::CheckpointWhenAsked() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        // Each growth moves the deadline: requests at 0 and 300 ms start the copy at 800 ms, while
        // 16000 pages start it at once.
        while (!stopping_ && !large_ && std::chrono::steady_clock::now() < lastGrowth_ + kPause) {
            wake_.wait_until(lock, lastGrowth_ + kPause);
        }
        if (stopping_) {
            return;
        }
        wanted_ = false;
        large_ = false;
        // Released during the copy so LogGrew never holds up a commit; a request made meanwhile
        // sets wanted_ again and gets its own round.
        lock.unlock();
        // passive: never waits for the writer or the readers, it copies what it can
        sqlite3_wal_checkpoint_v2(connection_->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                  nullptr, nullptr);
        lock.lock();
    }
}
