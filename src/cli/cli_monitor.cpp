/*
 * Keeps what a download run reports, so that another thread can wait for its end and read the
 * result. NotifyRunBegins clears the stopped flag, ReportRunEnd stores the result and
 * NotifyQueueStopped wakes WaitUntilStopped, with one mutex guarding both fields.
 */
#include "cli/cli_monitor.h"

#include "cli/cli_text.h"
#include "cli/console.h"

void CliMonitor::NotifyRunBegins() {
    const std::lock_guard lock(mutex_);
    // Without this, a wait for a second run would return at once on the first run's stop.
    stopped_ = false;
}

void CliMonitor::ReportRunEnd(const RunEnded& ended) {
    const std::lock_guard lock(mutex_);
    ended_ = ended;
}

// Told by the state, in the window's words: the core's text is Chinese only.
void CliMonitor::ReportHost(const HostState& state) {
    if (console_ == nullptr) {
        return;
    }
    const CliText said = state.reachable ? CliText{"站点已恢复连接，继续下载",
                                                   "the site answers again; downloading on"}
                                         : CliText{"站点无法连接，已暂停",
                                                   "the site cannot be reached; paused until it "
                                                   "answers"};
    console_->Err("vantrel-get: " + Say(console_->Language(), said) + "\n");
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
    // The predicate covers spurious wake-ups and a stop that came before the wait.
    return stoppedChanged_.wait_for(lock, timeout, [this] { return stopped_; });
}

RunEnded CliMonitor::Ended() const {
    const std::lock_guard lock(mutex_);
    return ended_;
}
