/*
 * Spaces out requests and bytes by booking slots on a timeline. An Await call books its slot under
 * the mutex, which moves the pace's next free time on, then waits for it outside the lock so that
 * other workers can book meanwhile. Host holds live in a separate map that callers query through
 * HeldUntil. Atomic flags let calls skip the mutex while nothing is paced or held.
 */
#include "download/transfer_limiter.h"

#include <algorithm>
#include <thread>

namespace {

void SleepUntil(TransferLimiter::Clock::time_point when) {
    std::this_thread::sleep_until(when);
}

}  // namespace

TransferLimiter::TransferLimiter() : TransferLimiter(Seams{}) {}

TransferLimiter::TransferLimiter(Seams seams) : seams_(std::move(seams)) {
    // Seams given with only a clock still get a real sleep.
    if (!seams_.sleepUntil) {
        seams_.sleepUntil = SleepUntil;
    }
}

void TransferLimiter::SetRates(int requestsPerSecond, int kilobytesPerSecond) {
    const Clock::time_point now = seams_.now();
    std::lock_guard lock(mutex_);
    const double requests = std::max(requestsPerSecond, 0);
    const double bytes = std::max(kilobytesPerSecond, 0) * 1024.0;
    // An unchanged rate keeps its pace, so setting the same values again does not drop the slots
    // already booked.
    if (requests != requests_.unitsPerSecond) {
        requests_ = {requests, now};
    }
    if (bytes != bytes_.unitsPerSecond) {
        bytes_ = {bytes, now};
    }
    pacingRequests_.store(requests > 0, std::memory_order_relaxed);
    pacingBytes_.store(bytes > 0, std::memory_order_relaxed);
}

bool TransferLimiter::AwaitRequest(const std::function<bool()>& stop) {
    if (!pacingRequests_.load(std::memory_order_relaxed)) {
        return true;
    }
    Clock::time_point slot;
    {
        std::lock_guard lock(mutex_);
        // The flag was read without the lock: the rate may have become 0 since, and Reserve
        // divides by it.
        if (requests_.unitsPerSecond == 0) {
            return true;
        }
        slot = Reserve(requests_, 1);
    }
    return WaitUntil(slot, stop);
}

bool TransferLimiter::AwaitBytes(int64_t bytes, const std::function<bool()>& stop) {
    if (!pacingBytes_.load(std::memory_order_relaxed)) {
        return true;
    }
    Clock::time_point slot;
    {
        std::lock_guard lock(mutex_);
        if (bytes_.unitsPerSecond == 0 || bytes <= 0) {
            return true;
        }
        slot = Reserve(bytes_, static_cast<double>(bytes));
    }
    return WaitUntil(slot, stop);
}

TransferLimiter::Clock::time_point TransferLimiter::Reserve(Pace& pace, double units) {
    // an idle pace saves up no slots: a burst after a pause is paced like any other
    const Clock::time_point start = std::max(pace.next, seams_.now());
    // The cost falls on whoever comes next: at 4 requests per second, three calls at time 0 get
    // slots at 0, 250 and 500 ms.
    pace.next = start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(units / pace.unitsPerSecond));
    return start;
}

bool TransferLimiter::WaitUntil(Clock::time_point slot, const std::function<bool()>& stop) {
    // A slot 120 ms away is slept in steps to 50, 100 and 120 ms, with stop asked before each. A
    // stopped wait does not give its slot back.
    for (Clock::time_point now = seams_.now(); now < slot; now = seams_.now()) {
        if (stop()) {
            return false;
        }
        seams_.sleepUntil(std::min(slot, now + kStopCheckInterval));
    }
    return true;
}

void TransferLimiter::HoldHost(std::u16string_view host, Clock::time_point until) {
    std::lock_guard lock(mutex_);
    const auto [held, added] = holds_.try_emplace(std::u16string(host), until);
    if (!added) {
        held->second = std::max(held->second, until);
    }
    holding_.store(true, std::memory_order_relaxed);
}

TransferLimiter::Clock::time_point TransferLimiter::HeldUntil(std::u16string_view host) {
    if (!holding_.load(std::memory_order_relaxed)) {
        return {};
    }
    const Clock::time_point now = seams_.now();
    std::lock_guard lock(mutex_);
    // Dropping ended holds here keeps the map small and lets the flag fall, so later calls return
    // early again.
    std::erase_if(holds_, [now](const auto& hold) { return hold.second <= now; });
    holding_.store(!holds_.empty(), std::memory_order_relaxed);
    const auto held = holds_.find(host);
    return held != holds_.end() ? held->second : Clock::time_point{};
}
