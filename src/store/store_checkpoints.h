#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class SqliteDatabase;

// Copies the write-ahead log back into the database file on a thread of its own once the log
// has grown, in place of SQLite's checkpoint inside the commit that crossed the size: that one
// syncs the files and would hold up whoever committed, often a run about to say it ended. The
// copy waits for a pause in the commits, so a run's batches and its pictures' writes are not
// held up by the syncs, unless the log has grown large. Closing leaves the log to the next open,
// whose first checkpoint waits for nothing.
class StoreCheckpoints {
public:
    // pages in the log before a checkpoint is made, as SQLite's own default
    static constexpr int kLogPages = 1000;
    // pages in the log, about 64 MiB, past which the checkpoint waits for no pause
    static constexpr int kLargeLogPages = 16000;
    static constexpr std::chrono::milliseconds kPause{500};

    // writer's commits are watched; checkpoints run on connection
    StoreCheckpoints(SqliteDatabase& writer, std::unique_ptr<SqliteDatabase> connection);
    StoreCheckpoints(const StoreCheckpoints&) = delete;
    StoreCheckpoints& operator=(const StoreCheckpoints&) = delete;
    ~StoreCheckpoints();

private:
    void LogGrew(int pages);
    void CheckpointWhenAsked();

    SqliteDatabase& writer_;
    std::unique_ptr<SqliteDatabase> connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // what an earlier run left in the log is copied back at once
    bool wanted_ = true;
    bool large_ = true;
    std::chrono::steady_clock::time_point lastGrowth_;
    bool stopping_ = false;
    std::thread thread_;
};
