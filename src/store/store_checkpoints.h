#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class SqliteDatabase;

// Copies the write-ahead log back into the database file on a thread of its own once the log
// has grown, in place of SQLite's checkpoint inside the commit that crossed the size: that one
// syncs the files and would hold up whoever committed, often a run about to say it ended.
class StoreCheckpoints {
public:
    // pages in the log before a checkpoint is made, as SQLite's own default
    static constexpr int kLogPages = 1000;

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
    bool wanted_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
