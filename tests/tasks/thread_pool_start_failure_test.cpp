/*
 * Checks what a thread and a pool do when the system refuses a new thread. Defining pthread_create
 * in the test program puts this version ahead of the library's, and a test sets refusals to the
 * number of starts that should fail. Later starts go through to the real function, so each test
 * can also show that the pool recovers.
 */
#include "tasks/thread_pool.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "probe_task.h"
#include "support/wait_until.h"
#include "tasks/common_thread.h"

namespace {

std::atomic<int> refusals{0};

}  // namespace

// Stands in for the C library's pthread_create, refusing while refusals is above zero.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*entry)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // RTLD_NEXT finds the next definition after this one, the real function; a plain call by name
    // would come back here. The lookup is done once.
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    int left = refusals.load();
    while (left > 0) {
        // A failed exchange reloads left and the loop tries again, so concurrent starts use up one
        // refusal each and the count never drops below zero.
        if (refusals.compare_exchange_weak(left, left - 1)) {
            return EAGAIN;
        }
    }
    return real(thread, attributes, entry, argument);
}

namespace {

// Never started successfully, so it is deleted by its owner, not by itself.
class CommonThreadWithoutBody : public CommonThread {
public:
    CommonThreadWithoutBody() : CommonThread("CommonThread", false) {}
    void run() override {}
};

TEST(ThreadPoolStartFailureTest, AThreadThatCouldNotStartAnswersItsIdAtOnce) {
    CommonThreadWithoutBody thread;
    refusals = 1;
    EXPECT_FALSE(thread.start());
    EXPECT_EQ(thread.threadId(), 0u);
}

TEST(ThreadPoolStartFailureTest, WorkerWithoutThreadLeavesAndItsTaskGoesBackToTheQueue) {
    Journal journal;
    ThreadPool pool(2, 10);
    refusals = 1;
    // The pool's only start is refused, so no worker remains and the task must be waiting in the
    // queue, neither run nor deleted.
    EXPECT_EQ(pool.execute(new ProbeTask(journal, 0)), 0);
    EXPECT_EQ(pool.liveCount(), 0);

    std::vector<IMonitor*> queued;
    pool.moveQueuedInto(queued);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(static_cast<ProbeTask*>(queued[0])->id(), 0);

    // The same task goes in again, now that starts succeed, so both tasks must run and be deleted.
    pool.execute(queued[0]);
    pool.execute(new ProbeTask(journal, 1));
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    EXPECT_EQ(journal.StartedSoFar().size(), 2u);
    EXPECT_EQ(journal.deleted.load(), 2);
}

TEST(ThreadPoolStartFailureTest, RaisingTheThreadCountSkipsAWorkerThatCannotStart) {
    Journal journal;
    Gate gate;
    ThreadPool pool(1, 10);
    pool.execute(new ProbeTask(journal, 0, &gate));
    // Task 0 must occupy the single worker first, so that tasks 1 and 2 stay queued behind it.
    ASSERT_TRUE(WaitUntil([&] { return pool.busyCount() == 1; }));
    pool.execute(new ProbeTask(journal, 1, &gate));
    pool.execute(new ProbeTask(journal, 2, &gate));

    refusals = 1;
    // Going from 1 to 3 asks for two more workers. The first start is refused and the second
    // succeeds, which leaves 1 + 1 = 2 alive.
    pool.setThreadCount(3);
    EXPECT_EQ(pool.liveCount(), 2);
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return pool.liveCount() == 0; }));
    // Three tasks on two workers: the one without a worker of its own is picked up once another
    // finishes.
    EXPECT_EQ(journal.StartedSoFar().size(), 3u);
    EXPECT_EQ(journal.deleted.load(), 3);
}

}  // namespace
