/*
 * Passes the status text and the end of a run from the reporting side to a waiting one, both under
 * one mutex.
 */
#include "cli/cli_monitor.h"

void CliMonitor::SetStatusText(const std::u16string& text) {
    const std::lock_guard lock(mutex_);
    status_ = text;
}

void CliMonitor::ClearRequests() {
    cancel_ = false;
    pause_ = false;
    const std::lock_guard lock(mutex_);
    stopped_ = false;
}

void CliMonitor::NotifyQueueStopped() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stoppedChanged_.notify_all();
}

bool CliMonitor::WaitUntilStopped(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before sleeping too, so a stop reported before the wait began is not
    // missed.
    return stoppedChanged_.wait_for(lock, timeout, [this] { return stopped_; });
}

std::u16string CliMonitor::StatusText() const {
    const std::lock_guard lock(mutex_);
    return status_;
}
