#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// The queue's requests to its runs and tasks (cancel, pause, closing) and the one wait they all
// share. A run waits here for what it needs (room in the pool, an idle pool, an entry let go or
// added) and looks again as soon as anything that may have brought it calls Wake, or a request is
// raised. Every operation may be called from any thread.
class RunControl {
public:
    void RequestCancel();
    void RequestPause();
    // Lowers both requests; a run does so as it starts or resumes.
    void ClearRequests();
    // The queue is being destroyed: every wait ends, and it stays so.
    void Close();
    bool IsCancelRequested() const { return cancel_.load(std::memory_order_relaxed); }
    bool IsPauseRequested() const { return pause_.load(std::memory_order_relaxed); }
    bool IsClosing() const { return closing_.load(std::memory_order_relaxed); }

    // Tells every wait to look again; whatever may have changed what a wait looks for calls it.
    void Wake();
    // Until ready() holds (true) or stop() does (false); ready is asked first. Both are asked
    // without the wait's lock, so they may take any lock of their own, and Wake may be called
    // under any lock.
    bool WaitUntil(const std::function<bool()>& ready, const std::function<bool()>& stop);
    // Sleeps for duration; false as soon as stop() holds.
    bool SleepFor(std::chrono::steady_clock::duration duration, const std::function<bool()>& stop);

private:
    std::uint64_t Generation();
    // Until a Wake after seen, or until deadline when one is given; false when it passed first.
    bool AwaitWake(std::uint64_t seen, const std::chrono::steady_clock::time_point* deadline);
    void Raise(std::atomic<bool>& flag);

    std::atomic<bool> cancel_{false};
    std::atomic<bool> pause_{false};
    std::atomic<bool> closing_{false};
    std::mutex mutex_;
    std::condition_variable woken_;
    // counts the Wake calls: a wait that saw one number sleeps only until it changes
    std::uint64_t generation_ = 0;
    int waiters_ = 0;
};
