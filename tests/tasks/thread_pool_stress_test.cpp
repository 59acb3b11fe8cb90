/*
 * Runs pools under random load from several threads and checks that no task is leaked. Each task
 * counts its creation, run and deletion in global counters. A round builds a pool, lets producers,
 * a canceller and a controller work on it at once, then joins them and destroys it. Only then can
 * the counters be compared, as no task may be left anywhere.
 */
#include "tasks/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "tasks/root_monitor.h"

namespace {

// The counters run on across rounds and are never reset, so they are compared as totals.
std::atomic<long> created{0};
std::atomic<long> destroyed{0};
std::atomic<long> ran{0};

// A short piece of work that gives up early when cancelled.
class BusyTask : public RootMonitor {
public:
    explicit BusyTask(int spins) : RootMonitor(""), spins_(spins) { created.fetch_add(1); }
    ~BusyTask() override { destroyed.fetch_add(1); }

    void run() override {
        ran.fetch_add(1);
        // Checks the flag on each turn, so a cancel ends the run within one yield.
        for (int i = 0; i < spins_ && !cancelled_.load(); ++i) {
            std::this_thread::yield();
        }
    }
    bool autoDelete() const override { return true; }
    void cancel() override { cancelled_.store(true); }
    bool isCancelled() const override { return cancelled_.load(); }
    std::unique_ptr<IInfo> describe() override { return nullptr; }

private:
    const int spins_;
    std::atomic<bool> cancelled_{false};
};

std::chrono::seconds StressDuration() {
    const char* seconds = std::getenv("VANTREL_STRESS_SECONDS");
    // Text that is not a number gives 0 seconds, which still means one round.
    return std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 3);
}

void DeleteAll(const std::vector<IMonitor*>& tasks) {
    for (IMonitor* task : tasks) {
        delete task;
    }
}

// One pool's life: producers, a canceller that pauses and resumes the queue, a controller that
// resizes, drains or shuts the pool down, then the destructor.
void RunRound(std::mt19937& random) {
    // Starts with 1 to 6 threads; the controller later changes this to between 1 and 8.
    auto pool = std::make_unique<ThreadPool>(1 + random() % 6, 200);
    std::atomic<bool> producing{true};
    std::vector<std::thread> threads;
    for (int producer = 0; producer < 4; ++producer) {
        // The seed is drawn here, on the thread that owns random, because the generator must not
        // be shared between threads.
        threads.emplace_back([&pool, &producing, seed = random()] {
            std::mt19937 local(seed);
            for (int i = 0; i < 300; ++i) {
                // Four producers with 300 tasks each make 1200 tasks a round, each spinning at
                // most 49 times.
                pool->execute(new BusyTask(static_cast<int>(local() % 50)));
            }
            // The first producer to finish ends the loops of the canceller and controller, while
            // the other producers carry on to their last task.
            producing.store(false);
        });
    }
    threads.emplace_back([&pool, &producing, seed = random()] {
        std::mt19937 local(seed);
        std::vector<IMonitor*> paused;
        while (producing.load()) {
            pool->moveQueuedInto(paused);
            for (IMonitor* task : paused) {
                // Tasks taken out of the queue belong to the canceller, which deletes about half
                // and hands the others back to the pool.
                if (local() % 2 == 0) {
                    delete task;
                } else {
                    pool->execute(task);
                }
            }
            std::this_thread::yield();
        }
    });
    threads.emplace_back([&pool, &producing, seed = random()] {
        std::mt19937 local(seed);
        while (producing.load()) {
            pool->setThreadCount(1 + local() % 8);
            pool->busyCount();
            pool->liveCount();
            const unsigned action = local() % 200;
            // About one pass in 200 stops the pool and another one in 200 shuts it down, so most
            // passes only resize it. Producers keep adding tasks afterwards.
            if (action == 0) {
                pool->stop();
            } else if (action == 1) {
                // shutdown() hands back tasks that the caller must delete, or the totals would not
                // match.
                DeleteAll(pool->shutdown());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    // Every thread uses the pool by reference, so all must end before it is destroyed.
    for (std::thread& thread : threads) {
        thread.join();
    }
    pool.reset();
}

TEST(ThreadPoolStressTest, EveryTaskIsDeletedOnceWhateverHappensToItsPool) {
    // The fixed seed repeats the same random choices on each run, though the threads still
    // interleave differently.
    std::mt19937 random(20261218);
    const auto deadline = std::chrono::steady_clock::now() + StressDuration();
    int rounds = 0;
    do {
        RunRound(random);
        ++rounds;
        // Checked after each round, so a mismatch stops the test at the round that caused it.
        ASSERT_EQ(destroyed.load(), created.load()) << "after round " << rounds;
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(ran.load(), 0);
    std::printf("%d rounds, %ld tasks, %ld ran\n", rounds, created.load(), ran.load());
}

}  // namespace
