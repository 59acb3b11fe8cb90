#include "download/run_intake.h"

void RunIntake::Open() {
    const std::lock_guard lock(mutex_);
    closed_ = false;
}

void RunIntake::Close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool RunIntake::IsClosed() const {
    return closed_.load();
}

void RunIntake::EntryAdded() {
    if (closed_.load()) {
        return;
    }
    // taken once so that a run between its look at the rows and its sleep still hears of it
    { const std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void RunIntake::WaitForEntry(const std::function<bool()>& arrived,
                             std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return closed_ || arrived(); });
}
