/*
 * Builds all waiting on one generation counter instead of on the flags themselves. Raising a
 * request sets its flag and then calls Wake, which moves the counter on; a waiting loop notes the
 * counter, asks its callbacks, and sleeps only while the number is unchanged.
 */
#include "download/run_control.h"

void RunControl::RequestCancel() {
    Raise(cancel_);
}

void RunControl::RequestPause() {
    Raise(pause_);
}

void RunControl::ClearRequests() {
    cancel_.store(false, std::memory_order_relaxed);
    pause_.store(false, std::memory_order_relaxed);
}

void RunControl::Close() {
    Raise(closing_);
}

void RunControl::Raise(std::atomic<bool>& flag) {
    flag.store(true, std::memory_order_relaxed);
    Wake();
}

void RunControl::Wake() {
    bool waited = false;
    {
        const std::lock_guard lock(mutex_);
        // Changed under the mutex the sleeper tests it with, so a wake cannot slip between that
        // test and the sleep.
        ++generation_;
        waited = waiters_ > 0;
    }
    // most changes come while no run waits: a task ending, room freeing in a pool nobody fills
    if (waited) {
        woken_.notify_all();
    }
}

std::uint64_t RunControl::Generation() {
    const std::lock_guard lock(mutex_);
    return generation_;
}

bool RunControl::AwaitWake(std::uint64_t seen,
                           const std::chrono::steady_clock::time_point* deadline) {
    std::unique_lock lock(mutex_);
    const auto woken = [&] { return generation_ != seen; };
    ++waiters_;
    bool inTime = true;
    if (deadline == nullptr) {
        woken_.wait(lock, woken);
    } else {
        // The predicate is tested once more at the deadline, so a Wake that came just before it
        // still counts as in time.
        inTime = woken_.wait_until(lock, *deadline, woken);
    }
    --waiters_;
    return inTime;
}

bool RunControl::WaitUntil(const std::function<bool()>& ready, const std::function<bool()>& stop) {
    for (;;) {
        // read before looking: a change after the look has woken by then
        const std::uint64_t seen = Generation();
        if (ready()) {
            return true;
        }
        if (stop()) {
            return false;
        }
        AwaitWake(seen, nullptr);
    }
}

bool RunControl::SleepFor(std::chrono::steady_clock::duration duration,
                          const std::function<bool()>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        const std::uint64_t seen = Generation();
        if (stop()) {
            return false;
        }
        // On timeout stop is asked a last time, so a request raised at the very end still answers
        // false.
        if (!AwaitWake(seen, &deadline)) {
            return !stop();
        }
    }
}
