/*
 * Checks RootMonitor's link to its surroundings: notify() must find the thread object of the
 * calling thread, and the container must know each monitor exactly while it lives. ProbeTask
 * serves as the concrete monitor throughout. Results from other threads return through a shared
 * promise or an atomic counter.
 */
#include "tasks/root_monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "probe_task.h"
#include "tasks/common_thread.h"
#include "tasks/default_thread_container.h"

namespace {

// A thread that counts the notifications it receives while a monitor runs on it.
class CountingThread : public CommonThread {
public:
    CountingThread(RootMonitor& monitor, std::shared_ptr<std::promise<int>> notified)
        : CommonThread("CommonThread", true), monitor_(monitor), notified_(std::move(notified)) {}

    void run() override {
        // Called from inside this thread's run, so the monitor should look up this very object and
        // call its notify(). That happens on the same thread, hence the plain counter.
        monitor_.notify();
        notified_->set_value(notifications_);
    }
    void notify() override { ++notifications_; }

private:
    RootMonitor& monitor_;
    std::shared_ptr<std::promise<int>> notified_;
    int notifications_ = 0;
};

TEST(RootMonitorTest, NotifyReachesTheThreadObjectRunningOnTheCallingThread) {
    Journal journal;
    ProbeTask monitor(journal, 0);
    auto notified = std::make_shared<std::promise<int>>();
    // The future is taken before the start, and the promise is shared with the thread, so neither
    // side depends on which finishes first.
    std::future<int> count = notified->get_future();
    ASSERT_TRUE((new CountingThread(monitor, notified))->start());
    EXPECT_EQ(count.get(), 1);
}

TEST(RootMonitorTest, NotifyFromAnUnregisteredThreadDoesNothing) {
    Journal journal;
    ProbeTask monitor(journal, 0);
    // A bare std::thread has no thread object to be found, and neither has the test's own thread
    // below; both calls just have to return.
    std::thread([&] { monitor.notify(); }).join();
    monitor.notify();
}

TEST(RootMonitorTest, MonitorIsEnrolledForItsLifeAndKeepsMarkAndContext) {
    Journal journal;
    const IRunnable* address = nullptr;
    {
        ProbeTask monitor(journal, 0);
        // Kept so that the container can be asked about the address after the monitor has gone; it
        // is never dereferenced.
        address = &monitor;
        EXPECT_TRUE(DefaultThreadContainer::Instance().isEnrolled(address));
        EXPECT_EQ(monitor.statusText(), "0");
        EXPECT_FALSE(monitor.isMarked());
        monitor.setMark();
        EXPECT_TRUE(monitor.isMarked());
        monitor.clearMark();
        EXPECT_FALSE(monitor.isMarked());
        int context = 0;
        monitor.setContext(&context);
        EXPECT_EQ(monitor.context(), &context);
    }
    EXPECT_FALSE(DefaultThreadContainer::Instance().isEnrolled(address));
}

TEST(RootMonitorTest, MonitorsMadeOnManyThreadsAtOnceAreEachEnrolledForTheirLifeOnly) {
    constexpr int kThreads = 8;
    constexpr int kMonitors = 500;
    // Counts wrong answers from all the threads: 8 threads with 500 monitors each, asked twice,
    // make 8000 checks.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Declared before the monitors so that it is destroyed after them, since each one
            // writes to it when deleted.
            Journal journal;
            std::vector<std::unique_ptr<ProbeTask>> monitors;
            for (int i = 0; i < kMonitors; ++i) {
                monitors.push_back(std::make_unique<ProbeTask>(journal, i));
            }
            for (std::unique_ptr<ProbeTask>& monitor : monitors) {
                const IRunnable* address = monitor.get();
                wrong += DefaultThreadContainer::Instance().isEnrolled(address) ? 0 : 1;
                monitor.reset();
                wrong += DefaultThreadContainer::Instance().isEnrolled(address) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
