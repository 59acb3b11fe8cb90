#pragma once

#include <atomic>

#include "app/status_monitor.h"
#include "download/queue_rows.h"

// What a download task reaches of its queue: the rows it reports into and the main window's
// requests. Outlives every task of the queue.
struct DownloadHost {
    QueueRows& rows;
    IStatusMonitor& monitor;
    // raised when the queue is being destroyed; stops transfers as a cancel does
    const std::atomic<bool>& closing;

    bool StopRequested() const {
        return closing.load(std::memory_order_relaxed) || monitor.IsCancelRequested();
    }
};
