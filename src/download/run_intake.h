#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Whether an open run is still to take entries added after it started: open until Close, and the
// wait of the run for the next entry. Any thread may add, open and close.
class RunIntake {
public:
    // Entries added from now on are the open run's, until Close.
    void Open();
    void Close();
    bool IsClosed() const;
    // Called once an entry was appended: wakes the run waiting for it.
    void EntryAdded();
    // Waits at most timeout until arrived() holds or the intake is closed.
    void WaitForEntry(const std::function<bool()>& arrived, std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // written under mutex_; read without it by every add, which has nobody to wake while closed
    std::atomic<bool> closed_{true};
};
