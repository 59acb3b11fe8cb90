#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "support/quiet_queue_monitor.h"

// The queue's monitor as a headless run needs it: the status line as a text under a lock (what the
// window's coalescing status line costs a worker), how the run ended, and a wait for its report.
class BenchMonitor final : public QuietQueueMonitor {
public:
    void NotifyRunBegins() override;
    void SetStatusText(std::u16string_view text) override;
    void ReportRunEnd(const RunEnded& ended) override;
    void NotifyQueueStopped() override;

    // Waits for the next NotifyQueueStopped since the last run began; false after timeout.
    bool WaitUntilStopped(std::chrono::seconds timeout);
    // How the run begun last ended; none while it runs.
    std::optional<RunEnd> End() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    std::u16string status_;
    std::optional<RunEnd> end_;
};
