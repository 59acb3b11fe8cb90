/*
 * Tests the retry delay and the shared record of whether a host can be reached. Tasks report to
 * HostOutage through Unreachable and Answered; while the host is down, AwaitHost tells a task to
 * probe, to go on or to stop. A task given a probe reports the result before it asks again.
 */
#include "download/host_outage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "download/fetch_policy.h"
#include "download/run_control.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// The nominal delay is 1000 ms times 4 to the power of attempt - 1, spread by up to a fifth either
// way: attempt 2 may give 3200 to 4800 ms. Repeated draws make too wide a spread likely to show.
TEST(FetchPolicyTest, RetriesBackOffFourTimesLongerEachTime) {
    const std::pair<int, int> expected[] = {{1, 1000}, {2, 4000}, {3, 16000}, {4, 64000}};
    for (const auto& [attempt, milliseconds] : expected) {
        for (int draw = 0; draw < 20; ++draw) {
            const auto delay = FetchPolicy::RetryDelay(attempt).count();
            EXPECT_GE(delay, milliseconds * 4 / 5) << attempt;
            EXPECT_LE(delay, milliseconds * 6 / 5) << attempt;
        }
    }
}

TEST(HostOutageTest, TheHostIsDownOnceEveryWorkerInARowFoundItUnreachable) {
    HostOutage outage;
    outage.SetWorkers(3);
    EXPECT_FALSE(outage.Unreachable());
    // Without this answer the next two reports would be the second and third in a row, and the
    // host would be down one call too early.
    EXPECT_FALSE(outage.Answered()) << "an answer between starts the count again";
    EXPECT_FALSE(outage.Unreachable());
    EXPECT_FALSE(outage.Unreachable());
    EXPECT_TRUE(outage.Unreachable()) << "the third in a row";
    EXPECT_TRUE(outage.IsDown());
    EXPECT_FALSE(outage.Unreachable()) << "already down: no new news";
    EXPECT_TRUE(outage.Answered());
    EXPECT_FALSE(outage.IsDown());
}

TEST(HostOutageTest, WhileDownOneTaskAtATimeTriesAndTheOthersWaitForTheHost) {
    RunControl control;
    HostOutage outage;
    outage.SetWorkers(1);
    outage.SetProbeInterval(5ms);
    const auto never = [] { return false; };
    EXPECT_EQ(outage.AwaitHost(control, never), HostOutage::Turn::kGoOn) << "not down";
    ASSERT_TRUE(outage.Unreachable());

    std::atomic<int> probes{0};

    // Counts the tasks let go, including the one whose probe was answered: it loops, asks again
    // and is then told to go on.
    std::atomic<int> wentOn{0};
    std::atomic<bool> answer{false};
    std::vector<std::thread> tasks;
    for (int i = 0; i < 4; ++i) {
        tasks.emplace_back([&] {
            for (;;) {
                switch (outage.AwaitHost(control, never)) {
                    case HostOutage::Turn::kGoOn:
                        ++wentOn;
                        return;
                    case HostOutage::Turn::kProbe:
                        ++probes;
                        if (answer && outage.Answered()) {
                            // Stirs the tasks waiting on the control, so that they see the host is
                            // back.
                            control.Wake();
                        } else {
                            outage.Unreachable();
                        }
                        break;
                    case HostOutage::Turn::kStopped:
                        return;
                }
            }
        });
    }
    ASSERT_TRUE(WaitUntil([&] { return probes >= 3; }));
    EXPECT_EQ(wentOn, 0) << "no task goes on while the host is down";
    answer = true;
    for (std::thread& task : tasks) {
        task.join();
    }
    EXPECT_EQ(wentOn, 4) << "the host answered: every task goes on";
    EXPECT_FALSE(outage.IsDown());

    // a cancel ends every wait
    ASSERT_TRUE(outage.Unreachable());
    std::atomic<bool> cancelled{false};
    std::thread waiter([&] {
        EXPECT_EQ(outage.AwaitHost(control, [&] { return cancelled.load(); }),
                  HostOutage::Turn::kStopped);
    });
    // Set before Wake, so that a woken waiter finds its stop condition true.
    cancelled = true;
    control.Wake();
    waiter.join();
}

}  // namespace
