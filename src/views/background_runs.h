#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// The threads a view starts for one action each. They are joined, never left behind: a finished
// one when the next starts, every one when the view stops. While it waits, the waiting
// (user-interface) thread carries out the queued and blocking calls the runs make into it, so a
// run that waits for the window can always finish.
class BackgroundRuns {
public:
    BackgroundRuns() = default;
    BackgroundRuns(const BackgroundRuns&) = delete;
    BackgroundRuns& operator=(const BackgroundRuns&) = delete;
    ~BackgroundRuns();

    void Start(std::function<void()> body);
    // Waits for every run, handling the calls they queue for this thread meanwhile.
    void JoinAll();

private:
    struct Run {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    bool AnyRunning() const;
    void JoinFinished();

    mutable std::mutex mutex_;
    std::list<Run> runs_;
};
