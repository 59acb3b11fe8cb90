#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

// Paces the requests and the received bytes of every worker of a queue together, so neither
// exceeds its rate. Each request or block takes the next free slot of its pace and waits for it;
// a rate of 0 takes no slot. Rates may change at any time; a change starts its pace afresh. A host
// that asked to be left alone for a while is held: no worker sends it a request until then.
class TransferLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // The wait for a slot, in steps of at most this length between asking whether to stop.
    static constexpr std::chrono::milliseconds kStopCheckInterval{50};

    struct Seams {
        std::function<Clock::time_point()> now = [] { return Clock::now(); };
        std::function<void(Clock::time_point)> sleepUntil;
    };

    TransferLimiter();
    // Tests drive a clock of their own.
    explicit TransferLimiter(Seams seams);

    void SetRates(int requestsPerSecond, int kilobytesPerSecond);

    // Each waits for its slot; false when stop answered true first, with nothing sent or read.
    bool AwaitRequest(const std::function<bool()>& stop);
    bool AwaitBytes(int64_t bytes, const std::function<bool()>& stop);

    // Holds every request to host (its "scheme://host:port") until then; a hold already longer
    // stays as it is.
    void HoldHost(std::u16string_view host, Clock::time_point until);
    // When the hold on host ends; a time already past when there is none.
    Clock::time_point HeldUntil(std::u16string_view host);

private:
    struct Pace {
        double unitsPerSecond = 0;
        Clock::time_point next{};
    };

    // The start of the slot of units, which the pace's next slot then follows.
    Clock::time_point Reserve(Pace& pace, double units);
    bool WaitUntil(Clock::time_point slot, const std::function<bool()>& stop);

    Seams seams_;
    // read without the lock, so an unpaced worker never waits for another
    std::atomic<bool> pacingRequests_{false};
    std::atomic<bool> pacingBytes_{false};
    std::mutex mutex_;
    Pace requests_;
    Pace bytes_;
    // read without the lock, so a queue whose hosts never asked to wait takes no lock for it
    std::atomic<bool> holding_{false};
    std::map<std::u16string, Clock::time_point, std::less<>> holds_;
};
