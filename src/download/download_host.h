#pragma once

#include <atomic>

#include "download/queue_monitor.h"
#include "download/queue_rows.h"

// What a download task reaches of its queue: the rows it reports into and the monitor's
// requests. Outlives every task of the queue.
struct DownloadHost {
    QueueRows& rows;
    IQueueMonitor& monitor;
    // raised when the queue is being destroyed; stops transfers as a cancel does
    const std::atomic<bool>& closing;

    bool StopRequested() const {
        return closing.load(std::memory_order_relaxed) || monitor.IsCancelRequested();
    }
};
