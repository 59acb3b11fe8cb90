#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// The background threads of the queue's runs, one per run. Ended threads are joined when the next
// one starts; JoinAll waits for the rest (the runs end soon once the queue is closing).
class RunThreads {
public:
    RunThreads() = default;
    RunThreads(const RunThreads&) = delete;
    RunThreads& operator=(const RunThreads&) = delete;
    ~RunThreads() { JoinAll(); }

    void Launch(std::function<void()> run);
    void JoinAll();

private:
    struct Run;

    void JoinEnded();

    std::mutex mutex_;
    std::list<std::shared_ptr<Run>> runs_;
};
