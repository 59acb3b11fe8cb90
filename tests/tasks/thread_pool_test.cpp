/*
 * Drives ThreadPool with small probe tasks that write what happens to them into a Journal and,
 * where a test needs a worker held in place, block on a Gate. A typical test fills the pool behind
 * a closed gate, checks counts, return codes or order while nothing can move, then opens the gate
 * and waits for the outcome with WaitUntil. Journal and Gate are declared before the pool in the
 * tests that use them, so they are destroyed after it and outlive its workers. Queued tasks are
 * raw pointers, so who deletes each one is part of what the tests check.
 */
#include "tasks/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "probe_task.h"
#include "support/wait_until.h"
#include "tasks/current_thread_id.h"
#include "tasks/default_thread_container.h"
#include "tasks/root_thread.h"

namespace {

using State = ThreadPool::State;

// The task keeps the gate's address, so the gate must outlive it.
ProbeTask* Gated(Journal& journal, int id, Gate& gate) {
    return new ProbeTask(journal, id, &gate);
}

// Without a gate the task does not block; the explicit creation time lets a test fix the queue
// order without depending on the clock.
ProbeTask* CreatedAt(Journal& journal, int id, std::int64_t created) {
    return new ProbeTask(journal, id, nullptr, created);
}

// Counts the cancel but goes on until its gate opens, as a task inside a blocking call does.
class SlowToCancelTask : public ProbeTask {
public:
    SlowToCancelTask(Journal& journal, int id, Gate& gate)
        : ProbeTask(journal, id, &gate), journal_(journal) {}
    // The base version is not called, so a cancel leaves nothing but a count. The shutdown test
    // needs this: the task must still be running when the test looks at the ShuttingDown state.
    void cancel() override { journal_.cancelled.fetch_add(1); }

private:
    Journal& journal_;
};

// Its destructor waits on a gate, as a task whose end releases something slow does.
class SlowToDeleteTask : public ProbeTask {
public:
    SlowToDeleteTask(Journal& journal, int id, Gate& deleting, std::promise<void>& reached)
        : ProbeTask(journal, id), deleting_(deleting), reached_(reached) {}
    ~SlowToDeleteTask() override {
        // Signals before waiting, so the test knows the destructor has been entered. A promise can
        // be set only once, so two such tasks cannot share one.
        reached_.set_value();
        deleting_.Wait();
    }

private:
    Gate& deleting_;
    std::promise<void>& reached_;
};

// The cast is unchecked: every pointer must be a live ProbeTask.
std::vector<int> IdsOf(const std::vector<IMonitor*>& tasks) {
    std::vector<int> ids;
    for (IMonitor* task : tasks) {
        ids.push_back(static_cast<ProbeTask*>(task)->id());
    }
    return ids;
}

// Looks, from inside its run, at the registered thread object it runs on.
class SelfInspectingTask : public RootMonitor {
public:
    SelfInspectingTask() : RootMonitor("") {}

    void run() override {
        // The lookup by the current thread's id succeeds only if the worker has registered itself.
        // Otherwise the fields keep their empty values and the test fails on its expectations.
        RootThread* thread = DefaultThreadContainer::Instance().findThread(CurrentThreadId());
        if (thread != nullptr) {
            name = thread->name();
            status = thread->statusText();
            recordedId = thread->threadId();
        }
        // Comes after the fields are written, so whoever waits on the future finds them complete.
        ran.set_value();
    }
    // The test holds this object on its stack, so the pool must not delete it.
    bool autoDelete() const override { return false; }
    std::string statusText() const override { return "7 of 9"; }
    std::unique_ptr<IInfo> describe() override { return nullptr; }

    std::promise<void> ran;
    std::string name;
    std::string status;
    std::uint32_t recordedId = 0;
};

TEST(ThreadPoolTest, TaskRunsOnARegisteredWorkerThreadThatReportsForIt) {
    SelfInspectingTask task;
    std::future<void> ran = task.ran.get_future();
    {
        // The inner scope destroys the pool while the task still exists. The wait on the future
        // comes first, since a pool destroyed early could drop the task before it had run.
        ThreadPool pool(1, 10);
        pool.execute(&task);
        ran.wait();
    }
    EXPECT_EQ(task.name, "ThreadPool::Worker");
    EXPECT_EQ(task.status, "7 of 9");
    EXPECT_NE(task.recordedId, 0u);
}

TEST(ThreadPoolTest, NullTaskIsRefused) {
    ThreadPool pool(2, 10);
    EXPECT_EQ(pool.execute(nullptr), -1);
}

TEST(ThreadPoolTest, TwelveTasksOnFiveThreadsQueueSevenAndWorkersEndWhenDry) {
    Journal journal;
    Gate gate;
    ThreadPool pool(5, 100000);
    for (int id = 0; id < 12; ++id) {
        ASSERT_EQ(pool.execute(Gated(journal, id, gate)), 0);
    }
    // Read without waiting: a worker already counts as live when the execute that started it
    // returns.
    EXPECT_EQ(pool.liveCount(), 5);
    // a worker counts as busy a moment before its task's run begins
    ASSERT_TRUE(
        WaitUntil([&] { return pool.busyCount() == 5 && journal.StartedSoFar().size() == 5; }));
    // Five threads may log their starts in any order, so only the set of ids is compared.
    std::vector<int> first = journal.StartedSoFar();
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4}));

    gate.Open();
    // Nobody stops the pool here. The workers end by themselves once the queue is empty, and the
    // pool stays Running with no threads.
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.deleted.load(), 12);
    EXPECT_EQ(journal.StartedSoFar().size(), 12u);
    EXPECT_EQ(pool.state(), State::Running);
}

TEST(ThreadPoolTest, QueuedTasksRunEarliestCreatedFirstAndReofferedTasksGoAhead) {
    Journal journal;
    Gate gate;
    ThreadPool pool(1, 100);
    ASSERT_EQ(pool.execute(Gated(journal, 0, gate)), 0);
    // Task 0 holds the only worker, so these five stay queued. Times 100, 50, 100, 200, 50 give 2
    // and 5 first (both 50, in order of arrival), then 1 and 3 (100), then 4 (200).
    for (auto [id, created] : {std::pair{1, 100}, {2, 50}, {3, 100}, {4, 200}, {5, 50}}) {
        pool.execute(CreatedAt(journal, id, created));
    }
    std::vector<IMonitor*> taken;
    pool.moveQueuedInto(taken);
    EXPECT_EQ(IdsOf(taken), (std::vector<int>{2, 5, 1, 3, 4}));

    // These two enter the emptied queue first, but their time of 300 is later than the 50 to 200
    // of the tasks offered again below, which therefore overtake them.
    pool.execute(CreatedAt(journal, 6, 300));
    pool.execute(CreatedAt(journal, 7, 300));
    for (IMonitor* task : taken) {
        pool.execute(task);
    }
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return journal.deleted.load() == 8; }));
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0, 2, 5, 1, 3, 4, 6, 7}));
}

TEST(ThreadPoolTest, RaisingTheThreadCountStartsWorkersOnlyForQueuedTasks) {
    Journal journal;
    Gate gate;
    ThreadPool pool(5, 100000);
    for (int id = 0; id < 7; ++id) {
        pool.execute(Gated(journal, id, gate));
    }
    ASSERT_TRUE(WaitUntil([&] { return pool.busyCount() == 5; }));

    // The new limit leaves room for three more workers, but only two tasks are queued, so the live
    // count goes from 5 to 7 and not to 8.
    pool.setThreadCount(8);
    EXPECT_EQ(pool.liveCount(), 7);
    EXPECT_TRUE(WaitUntil([&] { return pool.busyCount() == 7; }));
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.deleted.load(), 7);
}

TEST(ThreadPoolTest, LoweringTheThreadCountStopsNoWorkerAndTheQueueStillDrains) {
    Journal journal;
    Gate gate;
    ThreadPool pool(5, 100000);
    for (int id = 0; id < 7; ++id) {
        pool.execute(Gated(journal, id, gate));
    }
    ASSERT_TRUE(WaitUntil([&] { return pool.busyCount() == 5; }));

    pool.setThreadCount(2);
    // All five workers are inside a task and stay alive above the new limit of two; the two queued
    // tasks still run after the gate opens.
    EXPECT_EQ(pool.liveCount(), 5);
    EXPECT_EQ(pool.busyCount(), 5);
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.StartedSoFar().size(), 7u);
}

TEST(ThreadPoolTest, DrainingPoolRefusesTasksButRunsTheQueuedOnes) {
    Journal journal;
    Gate gate;
    ThreadPool pool(1, 10);
    pool.execute(Gated(journal, 0, gate));
    pool.execute(new ProbeTask(journal, 1));
    // Task 0 is still held, so the pool can get no further than Draining until the gate opens.
    pool.stop();
    EXPECT_EQ(pool.state(), State::Draining);

    // The refused task is deleted before execute returns, which is why the count can be read at
    // once.
    EXPECT_EQ(pool.execute(new ProbeTask(journal, 2)), -2);
    EXPECT_EQ(journal.deleted.load(), 1);
    // With false as its last argument the task is not deleted on refusal, so it stays with the
    // test, which deletes it below.
    auto* kept = new ProbeTask(journal, 3, nullptr, std::nullopt, false);
    EXPECT_EQ(pool.execute(kept), -2);
    EXPECT_EQ(journal.deleted.load(), 1);
    delete kept;

    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.state() == State::Stopped; }));
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0, 1}));
    EXPECT_EQ(pool.liveCount(), 0);
}

TEST(ThreadPoolTest, ShutdownCancelsTheRunningTaskAndHandsBackTheQueuedOnes) {
    Journal journal;
    Gate gate;
    ThreadPool pool(1, 10);
    pool.execute(new SlowToCancelTask(journal, 0, gate));
    // Without this wait, shutdown could find task 0 still queued and hand it back with the others
    // instead of cancelling it.
    ASSERT_TRUE(WaitUntil([&] { return pool.busyCount() == 1; }));
    for (int id : {1, 2, 3}) {
        pool.execute(new ProbeTask(journal, id));
    }

    // The returned tasks belong to the caller from here on; the loop at the end deletes them.
    std::vector<IMonitor*> queued = pool.shutdown();
    EXPECT_EQ(IdsOf(queued), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(journal.cancelled.load(), 1);
    EXPECT_EQ(pool.state(), State::ShuttingDown);
    EXPECT_EQ(pool.execute(new ProbeTask(journal, 4)), -2);

    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.state() == State::Stopped; }));
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0}));
    for (IMonitor* task : queued) {
        delete task;
    }
}

TEST(ThreadPoolTest, MoveQueuedIntoAnEmptyQueueEmptiesTheList) {
    Journal journal;
    ProbeTask stranger(journal, 0, nullptr, std::nullopt, false);
    std::vector<IMonitor*> tasks{&stranger};
    ThreadPool pool(2, 10);
    // The list is replaced, not appended to: with nothing queued, even the entry it already held
    // goes.
    pool.moveQueuedInto(tasks);
    EXPECT_TRUE(tasks.empty());
}

TEST(ThreadPoolTest, RemoveTakesAQueuedTaskOutOnce) {
    Journal journal;
    Gate gate;
    ThreadPool pool(1, 10);
    pool.execute(Gated(journal, 0, gate));
    auto* waiting = new ProbeTask(journal, 1);
    pool.execute(waiting);
    EXPECT_TRUE(pool.remove(waiting));
    // The second call looks up the same pointer, so the task is deleted only after it.
    EXPECT_FALSE(pool.remove(waiting));
    delete waiting;
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0}));
}

// A pool with room for three: task 0 holds its one worker at the gate, 1 and 2 wait behind it.
void FillToCapacity(ThreadPool& pool, Journal& journal, Gate& gate) {
    pool.execute(Gated(journal, 0, gate));
    for (int id : {1, 2}) {
        pool.execute(new ProbeTask(journal, id));
    }
}

TEST(ThreadPoolTest, TaskFindingTheQueueAtCapacityIsDropped) {
    Journal journal;
    Gate gate;
    // One held task and two queued ones use up the limit of three, so the worker's current task
    // counts towards it.
    ThreadPool pool(1, 3);
    FillToCapacity(pool, journal, gate);
    // The result is 0 although the task is dropped; only the deletion count tells the difference.
    EXPECT_EQ(pool.execute(new ProbeTask(journal, 3)), 0);
    EXPECT_EQ(journal.deleted.load(), 1);
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0, 1, 2}));
}

TEST(ThreadPoolTest, OfferToAFullQueueLeavesTheTaskToTheCallerUntilRoomFrees) {
    Journal journal;
    Gate gate;
    ThreadPool pool(1, 3);
    FillToCapacity(pool, journal, gate);
    auto* late = new ProbeTask(journal, 3);
    // Unlike execute, offer leaves a task it has no room for undeleted, so the same pointer can be
    // offered again.
    EXPECT_EQ(pool.offer(late), ThreadPool::kNoRoom);
    EXPECT_EQ(journal.deleted.load(), 0);
    gate.Open();
    // The wait has to end at the first 0, because from then on the pool owns the task and may
    // already have deleted it.
    ASSERT_TRUE(WaitUntil([&] { return pool.offer(late) == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(journal.deleted.load(), 4);
}

TEST(ThreadPoolTest, IdleWorkerEndsAfterOneShortWait) {
    Journal journal;
    ThreadPool pool(1, 10);
    pool.execute(new ProbeTask(journal, 0));
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    // timed from the deletion itself: a watcher may notice it late, never early
    EXPECT_GE(std::chrono::steady_clock::now() - journal.LastDeletionTime(),
              std::chrono::milliseconds(10));
}

TEST(ThreadPoolTest, AWorkerInItsIdleWaitTakesATaskOfferedMeanwhile) {
    Journal journal;
    Gate gate;
    ThreadPool pool(2, 10);
    pool.execute(Gated(journal, 0, gate));
    pool.execute(new ProbeTask(journal, 1));
    // One deletion means the second worker has finished task 1 while the first is still held by
    // task 0.
    ASSERT_TRUE(WaitUntil([&] { return journal.deleted.load() == 1; }));
    // both workers are alive, so this one is queued: the idle worker must take it, as the other
    // stays busy until the gate opens
    pool.execute(new ProbeTask(journal, 2));
    EXPECT_TRUE(WaitUntil([&] { return journal.deleted.load() == 2; }));
    gate.Open();
}

TEST(ThreadPoolTest, WaitUntilIdleAnswersOnceNoTaskIsQueuedOrHeld) {
    EXPECT_TRUE(ThreadPool(1, 10).waitUntilIdle(std::chrono::milliseconds(0)));
    Journal journal;
    Gate first, second;
    ThreadPool pool(1, 10);
    pool.execute(Gated(journal, 0, first));
    pool.execute(Gated(journal, 1, second));
    EXPECT_FALSE(pool.waitUntilIdle(std::chrono::milliseconds(1)));
    first.Open();
    // the worker passes from the first task to the second: never idle in between
    EXPECT_FALSE(pool.waitUntilIdle(std::chrono::milliseconds(20)));
    second.Open();
    // The long limit is only an upper bound for slow machines; the call returns as soon as the
    // pool is idle.
    EXPECT_TRUE(pool.waitUntilIdle(std::chrono::seconds(120)));
    EXPECT_EQ(journal.deleted.load(), 2);
}

TEST(ThreadPoolTest, AFinishedTaskIsDeletedOutsideThePoolsLockBeforeThePoolIsIdle) {
    Journal journal;
    Gate deleting;
    std::promise<void> reached;
    ThreadPool pool(1, 10);
    pool.execute(new SlowToDeleteTask(journal, 0, deleting, reached));
    // Returns once the destructor has been entered, so the checks below happen while it is
    // blocked. If the pool held its lock during the deletion, they would hang.
    reached.get_future().wait();
    // the pool answers while the destructor runs, and is not idle until it has returned
    EXPECT_EQ(pool.liveCount(), 1);
    // The worker is alive but no longer busy: it lets go of the task before deleting it.
    EXPECT_EQ(pool.busyCount(), 0);
    EXPECT_FALSE(pool.waitUntilIdle(std::chrono::milliseconds(20)));
    deleting.Open();
    EXPECT_TRUE(pool.waitUntilIdle(std::chrono::seconds(120)));
    EXPECT_EQ(journal.deleted.load(), 1);
}

TEST(ThreadPoolTest, DestructorCancelsTheRunningTaskAndDeletesTheQueuedOnes) {
    Journal journal;
    Gate gate;
    auto pool = std::make_unique<ThreadPool>(1, 10);
    pool->execute(Gated(journal, 0, gate));
    // Makes sure task 0 has a worker; otherwise the destructor might find it still queued and the
    // list of started tasks would be empty.
    ASSERT_TRUE(WaitUntil([&] { return pool->busyCount() == 1; }));
    pool->execute(new ProbeTask(journal, 1));
    pool->execute(new ProbeTask(journal, 2));
    // The gate is never opened, so the destructor's cancel has to release task 0. Its return means
    // all work has ended, and the journal can be read without waiting.
    pool.reset();
    EXPECT_EQ(journal.deleted.load(), 3);
    EXPECT_EQ(journal.StartedSoFar(), (std::vector<int>{0}));
}

TEST(ThreadPoolTest, DestructorWaitsForIdleWorkers) {
    // Repeated because the point at which the destructor meets the workers' idle wait differs from
    // round to round.
    for (int round = 0; round < 20; ++round) {
        Journal journal;
        auto pool = std::make_unique<ThreadPool>(2, 10);
        for (int id = 0; id < 3; ++id) {
            pool->execute(new ProbeTask(journal, id));
        }
        ASSERT_TRUE(WaitUntil([&] { return journal.deleted.load() == 3; }));
        pool.reset();
    }
}

}  // namespace
