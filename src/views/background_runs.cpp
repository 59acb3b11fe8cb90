/*
 * Runs each given function on its own thread and keeps the thread in a list until it can be
 * joined. A run raises its finished flag as its last step, and the two joining methods go by that
 * flag, so join() is called only on threads that are about to exit.
 */
#include "views/background_runs.h"

#include <chrono>

#include <QCoreApplication>
#include <QEvent>

BackgroundRuns::~BackgroundRuns() {
    JoinAll();
}

void BackgroundRuns::Start(std::function<void()> body) {
    JoinFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([body = std::move(body), finished] {
        body();
        finished->store(true, std::memory_order_release);
    });
    const std::lock_guard lock(mutex_);
    runs_.push_back(Run{std::move(thread), std::move(finished)});
}

void BackgroundRuns::JoinAll() {
    while (AnyRunning()) {
        // only queued and blocking calls: nothing the user does is handled while the view stops
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    JoinFinished();
}

bool BackgroundRuns::AnyRunning() const {
    const std::lock_guard lock(mutex_);
    for (const Run& run : runs_) {
        if (!run.finished->load(std::memory_order_acquire)) {
            return true;
        }
    }
    return false;
}

void BackgroundRuns::JoinFinished() {
    std::list<Run> finished;
    {
        const std::lock_guard lock(mutex_);
        for (auto it = runs_.begin(); it != runs_.end();) {
            // Taken before the splice, which moves the node into the other list; stepping on from
            // it afterwards would walk that list.
            auto next = std::next(it);
            if (it->finished->load(std::memory_order_acquire)) {
                finished.splice(finished.end(), runs_, it);
            }
            it = next;
        }
    }
    for (Run& run : finished) {
        // Joined after the lock is released, so the mutex is never held while waiting for a
        // thread.
        run.thread.join();
    }
}
