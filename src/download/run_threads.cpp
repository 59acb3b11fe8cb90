/*
 * Each run has a thread that raises its ended flag as its last step, which lets Launch join
 * finished threads without waiting for running ones. Joins happen outside mutex_, so a slow one
 * does not block other callers.
 */
#include "download/run_threads.h"

#include <atomic>

struct RunThreads::Run {
    std::thread thread;
    std::atomic<bool> ended{false};
};

void RunThreads::Launch(std::function<void()> run) {
    JoinEnded();
    auto entry = std::make_shared<Run>();
    std::lock_guard lock(mutex_);
    // The raw pointer stays valid because a Run leaves runs_ only to be joined before it is
    // released.
    entry->thread = std::thread([run = std::move(run), ended = entry.get()] {
        run();
        ended->ended.store(true, std::memory_order_release);
    });
    runs_.push_back(std::move(entry));
}

void RunThreads::JoinEnded() {
    std::list<std::shared_ptr<Run>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = runs_.begin(); it != runs_.end();) {
            // Taken before splice moves the node into the other list.
            auto next = std::next(it);
            if ((*it)->ended.load(std::memory_order_acquire)) {
                ended.splice(ended.end(), runs_, it);
            }
            it = next;
        }
    }
    for (const auto& run : ended) {
        run->thread.join();
    }
}

void RunThreads::JoinAll() {
    std::list<std::shared_ptr<Run>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(runs_);
    }
    for (const auto& run : all) {
        run->thread.join();
    }
}
