#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "support/quiet_queue_monitor.h"

// The queue's monitor as a headless run needs it: the requests as plain flags, the status line as a
// text under a lock (what the window's coalescing status line costs a worker), and a wait for the
// run's report.
class BenchMonitor final : public QuietQueueMonitor {
public:
    using Clock = std::chrono::steady_clock;

    void SetStatusText(const std::u16string& text) override;
    bool IsPauseRequested() override;
    void ClearRequests() override;
    void NotifyQueueStopped() override;

    // Waits for the next NotifyQueueStopped after the last ClearRequests; false after timeout.
    bool WaitUntilStopped(std::chrono::seconds timeout);
    std::u16string StatusText() const;
    // When a run first asked for a pause request since the last ClearRequests: a start run does
    // so once it has offered every task.
    Clock::time_point FirstPausePoll() const;

private:
    std::atomic<bool> pausePolled_{false};
    mutable std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    std::u16string status_;
    Clock::time_point firstPausePoll_{};
};
