/*
 * Checks that a pause or cancel request stays raised until cleared, and that a wait or sleep on
 * one thread is ended by a change made on another. The helper threads hold the control by
 * reference, so each is joined before the control leaves its scope.
 */
#include "download/run_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(RunControlTest, RequestsStayRaisedUntilCleared) {
    RunControl control;
    control.RequestPause();
    EXPECT_TRUE(control.IsPauseRequested());
    EXPECT_FALSE(control.IsCancelRequested());
    control.RequestCancel();
    EXPECT_TRUE(control.IsCancelRequested());
    control.ClearRequests();
    EXPECT_FALSE(control.IsCancelRequested());
    EXPECT_FALSE(control.IsPauseRequested());
    EXPECT_FALSE(control.IsClosing());
    // Closing comes before the second clear to show that ClearRequests lowers the pause and cancel
    // requests but not this one.
    control.Close();
    control.ClearRequests();
    EXPECT_TRUE(control.IsClosing());
}

// Each wait would last for ever unless the change on the other thread woke it.
TEST(RunControlTest, AWaitLooksAgainAtEveryWakeAndEndsAtItsStop) {
    RunControl control;
    std::atomic<bool> ready{false};
    const auto stop = [&] { return control.IsCancelRequested(); };
    std::thread waker([&] {
        ready = true;
        control.Wake();
    });
    EXPECT_TRUE(control.WaitUntil([&] { return ready.load(); }, stop));
    waker.join();

    std::thread canceller([&] { control.RequestCancel(); });
    EXPECT_FALSE(control.WaitUntil([] { return false; }, stop));
    canceller.join();
}

TEST(RunControlTest, ASleepEndsEarlyOnlyAtItsStop) {
    RunControl control;
    // True means the whole time passed, false that the stop ended the sleep.
    EXPECT_TRUE(control.SleepFor(std::chrono::milliseconds(1), [] { return false; }));
    std::thread closer([&] { control.Close(); });
    EXPECT_FALSE(control.SleepFor(std::chrono::hours(1), [&] { return control.IsClosing(); }));
    closer.join();
}

}  // namespace
