#include "cli/cli_monitor.h"

void CliMonitor::SetStatusText(const std::u16string& text) {
    const std::lock_guard lock(mutex_);
    status_ = text;
}

void CliMonitor::ClearRequests() {
    cancel_ = false;
    pause_ = false;
    stopped_ = false;
}

std::u16string CliMonitor::StatusText() const {
    const std::lock_guard lock(mutex_);
    return status_;
}
