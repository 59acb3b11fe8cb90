#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "download/download_task.h"

class IMonitor;

// The tasks a pause took out of the pool, in their queue order, until a resume offers them
// again or a new start or a clear discards them. Safe from any thread.
class PausedTasks {
public:
    // Takes ownership of tasks, which the queue's pool held: they are DownloadTasks.
    void Append(std::vector<IMonitor*>& tasks);
    void Append(std::unique_ptr<DownloadTask> task);
    std::vector<std::unique_ptr<DownloadTask>> TakeAll();
    void DiscardAll() { TakeAll(); }
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<DownloadTask>> tasks_;
};
