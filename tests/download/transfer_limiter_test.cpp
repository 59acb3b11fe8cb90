/*
 * Checks how the limiter spaces out requests and bytes and how it holds back single hosts. Most
 * tests hand it a clock that jumps forward when the limiter sleeps, so ten seconds of pacing take
 * no real time and can be compared exactly. One test uses the real clock and several threads, and
 * therefore checks only a lower bound.
 */
#include "download/transfer_limiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Clock = TransferLimiter::Clock;
using std::chrono::milliseconds;

// A clock that moves only when the limiter sleeps.
class FakeTime {
public:
    // Both functions point back to this object, so it must be declared before the limiter and stay
    // in place while the limiter is used.
    TransferLimiter::Seams Seams() {
        return {[this] { return now; },
                [this](Clock::time_point until) {
                    // Taking the later time keeps the clock from running backwards when the moment
                    // asked for has already passed.
                    now = std::max(now, until);
                    ++sleeps;
                }};
    }
    // Counts from the clock's epoch, where now starts, so it tells the time slept only if the test
    // has not moved now itself.
    milliseconds Elapsed() const {
        return std::chrono::duration_cast<milliseconds>(now - Clock::time_point{});
    }

    Clock::time_point now{};
    int sleeps = 0;
};

const auto kNeverStop = [] { return false; };

TEST(TransferLimiterTest, WithoutRatesNothingWaits) {
    FakeTime time;
    TransferLimiter limiter(time.Seams());
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(limiter.AwaitRequest(kNeverStop));
        ASSERT_TRUE(limiter.AwaitBytes(1 << 20, kNeverStop));
    }
    EXPECT_EQ(time.sleeps, 0);
}

TEST(TransferLimiterTest, TenRequestsASecondFitAHundredIntoTenSeconds) {
    FakeTime time;
    TransferLimiter limiter(time.Seams());
    // The first rate is requests per second, the second KiB per second; zero sets no limit.
    limiter.SetRates(10, 0);
    int started = 0;
    while (true) {
        ASSERT_TRUE(limiter.AwaitRequest(kNeverStop));
        // Requests start at 0, 100, ... 9900 ms. The next one starts at 10000 ms and leaves the
        // loop uncounted, which makes 100.
        if (time.Elapsed() >= milliseconds(10000)) {
            break;
        }
        EXPECT_EQ(time.Elapsed(), milliseconds(100 * started));
        ++started;
    }
    EXPECT_EQ(started, 100);
}

TEST(TransferLimiterTest, FiveHundredKilobytesASecondTakeTenSecondsForFiveMegabytes) {
    FakeTime time;
    TransferLimiter limiter(time.Seams());
    limiter.SetRates(0, 500);
    constexpr int64_t kBlock = 1024;
    // A block of 1 KiB takes 2 ms at this rate, so the 5120 blocks begin at 0, 2, 4 ... 10238 ms.
    for (int64_t received = 0; received < 5 * 1024 * 1024; received += kBlock) {
        ASSERT_TRUE(limiter.AwaitBytes(kBlock, kNeverStop));
    }
    // the last block's slot begins one block before the end of 5 MiB at 500 KiB/s (10.24 s)
    EXPECT_EQ(time.Elapsed(), milliseconds(10240 - 2));
}

TEST(TransferLimiterTest, AStopRequestEndsTheWaitWithinOneCheck) {
    FakeTime time;
    TransferLimiter limiter(time.Seams());
    limiter.SetRates(1, 0);
    // Takes the slot that is free at once, so the next request has a full second to wait.
    ASSERT_TRUE(limiter.AwaitRequest(kNeverStop));
    int asked = 0;
    // The first two answers each let one check interval pass and the third ends the wait, hence
    // two intervals on the clock.
    EXPECT_FALSE(limiter.AwaitRequest([&asked] { return ++asked == 3; }));
    EXPECT_EQ(time.Elapsed(), 2 * TransferLimiter::kStopCheckInterval);
}

TEST(TransferLimiterTest, AChangedRateStartsItsPaceAfresh) {
    FakeTime time;
    TransferLimiter limiter(time.Seams());
    limiter.SetRates(1, 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(limiter.AwaitRequest(kNeverStop));
    }
    // Five requests at one a second start at 0, 1, 2, 3 and 4 s.
    ASSERT_EQ(time.Elapsed(), milliseconds(4000));
    // slots were taken up to 5 s; the new rate does not make anyone wait for them
    limiter.SetRates(0, 0);
    ASSERT_TRUE(limiter.AwaitRequest(kNeverStop));
    EXPECT_EQ(time.Elapsed(), milliseconds(4000));
}

TEST(TransferLimiterTest, WorkersShareOnePace) {
    TransferLimiter limiter;
    limiter.SetRates(100, 0);
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&limiter] {
            for (int i = 0; i < 5; ++i) {
                limiter.AwaitRequest(kNeverStop);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // twenty slots 10 ms apart: the last begins 190 ms after the first, however slow the machine
    EXPECT_GE(Clock::now() - start, milliseconds(190));
}

}  // namespace

namespace {

TEST(TransferLimiterTest, AHoldIsOnItsHostAloneUntilItEndsAndOnlyALongerOneMovesIt) {
    using std::chrono::seconds;
    FakeTime time;
    time.now += seconds(100);
    TransferLimiter limiter(time.Seams());
    const Clock::time_point start = time.now;
    // A host without a hold may report any time that is not in the future, so the test compares
    // with "at most" and not with a fixed value.
    EXPECT_LE(limiter.HeldUntil(u"http://img.test"), start);

    limiter.HoldHost(u"http://img.test", start + seconds(30));
    limiter.HoldHost(u"http://img.test", start + seconds(10));
    EXPECT_EQ(limiter.HeldUntil(u"http://img.test"), start + seconds(30));
    // The port is part of the host's key: the same name on port 8080 is not held.
    EXPECT_LE(limiter.HeldUntil(u"http://img.test:8080"), start);
    limiter.HoldHost(u"http://img.test", start + seconds(60));
    EXPECT_EQ(limiter.HeldUntil(u"http://img.test"), start + seconds(60));

    // holds leave the pace alone, and end when their time comes
    ASSERT_TRUE(limiter.AwaitRequest(kNeverStop));
    EXPECT_EQ(time.sleeps, 0);
    time.now = start + seconds(60);
    EXPECT_LE(limiter.HeldUntil(u"http://img.test"), time.now);
}

}  // namespace
