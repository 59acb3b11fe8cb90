/*
 * Keeps a run's status text, stop flag and ending under one mutex, so the thread waiting for the
 * run and those reporting on it never see a half-made change. Beginning a run clears the flag and
 * the ending.
 */
#include "support/bench_monitor.h"

void BenchMonitor::NotifyRunBegins() {
    std::lock_guard lock(mutex_);
    stopped_ = false;
    end_.reset();
}

void BenchMonitor::SetStatusText(std::u16string_view text) {
    std::lock_guard lock(mutex_);
    status_.assign(text);
}

void BenchMonitor::ReportRunEnd(const RunEnded& ended) {
    QuietQueueMonitor::ReportRunEnd(ended);
    std::lock_guard lock(mutex_);
    end_ = ended.end;
}

void BenchMonitor::NotifyQueueStopped() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    stoppedChanged_.notify_all();
}

bool BenchMonitor::WaitUntilStopped(std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate also catches a stop reported before the wait began.
    return stoppedChanged_.wait_for(lock, timeout, [this] { return stopped_; });
}

std::optional<RunEnd> BenchMonitor::End() const {
    std::lock_guard lock(mutex_);
    return end_;
}
