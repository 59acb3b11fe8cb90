#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "app/status_monitor.h"

// The main window as a headless run needs it: the requests as plain flags, the status line as a
// text under a lock (what the window's coalescing status line costs a worker), and a wait for the
// run's report.
class BenchMonitor final : public IStatusMonitor {
public:
    using Clock = std::chrono::steady_clock;

    void ReportCount(int) override {}
    void SetStatusText(const std::u16string& text) override;
    void ShowWorkerStatus(long, const std::u16string& text, int) override { SetStatusText(text); }
    void RequestCancel() override { cancel_.store(true, std::memory_order_relaxed); }
    bool IsCancelRequested() override { return cancel_.load(std::memory_order_relaxed); }
    void RequestPause() override { pause_.store(true, std::memory_order_relaxed); }
    bool IsPauseRequested() override;
    void ClearRequests() override;
    void NotifyQueueStopped() override;
    void AddDownload(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, const std::u16string&, const std::u16string&) override {
    }
    void SetThreadCount(int) override {}
    void ShowQueueAndStart() override {}
    void ShowPreview(const std::u16string&, const std::u16string&, const std::u16string&, QWidget*,
                     bool) override {}
    void ClearQueue() override {}

    // Waits for the next NotifyQueueStopped after the last ClearRequests; false after timeout.
    bool WaitUntilStopped(std::chrono::seconds timeout);
    std::u16string StatusText() const;
    // When a run first asked for a pause request since the last ClearRequests: a start run does
    // so once it has offered every task.
    Clock::time_point FirstPausePoll() const;

private:
    std::atomic<bool> cancel_{false};
    std::atomic<bool> pause_{false};
    std::atomic<bool> pausePolled_{false};
    mutable std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    std::u16string status_;
    Clock::time_point firstPausePoll_{};
};
