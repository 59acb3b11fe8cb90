#include "cli/cli_monitor.h"

#include "cli/console.h"

void CliMonitor::NotifyRunBegins() {
    const std::lock_guard lock(mutex_);
    stopped_ = false;
}

void CliMonitor::ReportRunEnd(const RunEnded& ended) {
    const std::lock_guard lock(mutex_);
    ended_ = ended;
}

void CliMonitor::ReportHost(const HostState& state) {
    if (console_ != nullptr) {
        console_->Err(u"vantrel-get: " + state.text + u"\n");
    }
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
    return stoppedChanged_.wait_for(lock, timeout, [this] { return stopped_; });
}

RunEnded CliMonitor::Ended() const {
    const std::lock_guard lock(mutex_);
    return ended_;
}
