#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "download/download_entry_list.h"
#include "download/queue_sink.h"

// Collects which rows changed until the view takes them, and tells the view once that there is
// something to take. Recording costs a lock only the first time a row changes after a take.
class RowChangeSet {
public:
    struct Taken {
        bool reset = false;
        std::vector<RowRef> rows;
    };

    // A sink set after changes were recorded (rows restored before the view came) is told at once.
    void SetSink(IQueueSink* sink);
    void RowChanged(DownloadEntry& entry);
    void RowsAppended() { Notify(); }
    void ListCleared();
    Taken Take();

private:
    void Notify();

    std::atomic<IQueueSink*> sink_{nullptr};
    std::atomic<bool> pending_{false};
    std::mutex mutex_;
    bool reset_ = false;
    std::vector<RowRef> rows_;
};
