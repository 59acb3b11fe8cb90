/*
 * Checks how DefaultThread treats the runnable it wraps: who deletes it, when, and what the thread
 * answers once it is gone. The first tests call run() directly on the test's own thread, so
 * nothing there is concurrent. The later ones start real threads that delete themselves, so
 * results come back through shared promises and the thread object is touched only while it is
 * known to be alive.
 */
#include "tasks/default_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <future>
#include <memory>
#include <string>

#include "probe_task.h"
#include "tasks/current_thread_id.h"
#include "tasks/default_thread_container.h"

namespace {

// A runnable that counts its deletion in a counter owned by the test, which can still be read once
// the object is gone. The plain fields suffice because these tests run it on their own thread.
class NamedRunnable : public IRunnable {
public:
    NamedRunnable(bool autoDelete, std::atomic<int>& deleted)
        : IRunnable("runnable"), autoDelete_(autoDelete), deleted_(deleted) {}
    ~NamedRunnable() override { deleted_.fetch_add(1); }

    void run() override { ++runs; }
    bool autoDelete() const override { return autoDelete_; }
    void cancel() override { cancelled = true; }
    bool isCancelled() const override { return cancelled; }
    void setMark() override {}
    void clearMark() override {}
    bool isMarked() const override { return false; }
    std::string statusText() const override { return "status"; }
    void notify() override {}

    int runs = 0;
    bool cancelled = false;

private:
    const bool autoDelete_;
    std::atomic<int>& deleted_;
};

TEST(IRunnableTest, ObjectsMadeWithinOneSecondShareTheirCreationTime) {
    Journal journal;
    for (;;) {
        const std::time_t before = std::time(nullptr);
        ProbeTask first(journal, 1);
        ProbeTask second(journal, 2);
        // The clock may tick over between the two constructions, which would make the times
        // differ, so such an attempt is thrown away and repeated.
        if (std::time(nullptr) != before) {
            continue;
        }
        EXPECT_EQ(first.creationTime(), before);
        EXPECT_EQ(second.creationTime(), first.creationTime());
        return;
    }
}

TEST(DefaultThreadTest, AutoDeleteRunnableIsDeletedRightAfterRunAndForgotten) {
    std::atomic<int> deleted{0};
    DefaultThread thread(new NamedRunnable(true, deleted), true, false, "CommonThread");
    EXPECT_EQ(thread.name(), "runnable");
    thread.run();
    EXPECT_EQ(deleted.load(), 1);
    // Before the run the name came from the runnable; now the constructor's fallback name shows
    // that the thread no longer asks the deleted object.
    EXPECT_EQ(thread.name(), "CommonThread");
    EXPECT_EQ(thread.statusText(), "");
    EXPECT_FALSE(thread.isCancelled());
}

TEST(DefaultThreadTest, KeptRunnableSurvivesRunAndDiesWithItsOwner) {
    std::atomic<int> deleted{0};
    auto* runnable = new NamedRunnable(false, deleted);
    {
        DefaultThread thread(runnable, true, false, "CommonThread");
        thread.run();
        EXPECT_EQ(runnable->runs, 1);
        EXPECT_EQ(deleted.load(), 0);
        EXPECT_EQ(thread.statusText(), "status");
        // The cancel is passed on to the runnable, whose own flag then answers isCancelled().
        thread.cancel();
        EXPECT_TRUE(thread.isCancelled());
    }
    // With autoDelete() false the runnable lives past run() and is deleted along with the thread
    // object.
    EXPECT_EQ(deleted.load(), 1);
}

TEST(DefaultThreadTest, WithoutRunnableItRunsNothingAndAnswersForItself) {
    DefaultThread thread(nullptr, true, false, "CommonThread");
    thread.run();
    thread.cancel();
    // There is no runnable to hold the flag, so a cancel leaves no trace.
    EXPECT_FALSE(thread.isCancelled());
    EXPECT_EQ(thread.statusText(), "");
    EXPECT_EQ(thread.name(), "CommonThread");
    // The id stays 0 because run() was called directly and no thread was started.
    EXPECT_EQ(thread.threadId(), 0u);
}

// Reports, from inside its run, which thread it ran on and what its thread object recorded.
class ThreadIdProbe : public IRunnable {
public:
    using Ids = std::pair<std::uint32_t, std::uint32_t>;

    // Shared, so the promises outlive the test's wait however the two threads interleave.
    ThreadIdProbe(std::shared_ptr<std::promise<Ids>> ids,
                  std::shared_ptr<std::promise<void>> deleted, Gate* gate = nullptr)
        : IRunnable("probe"), ids_(std::move(ids)), deleted_(std::move(deleted)), gate_(gate) {}
    // The runnable is not auto-deleted, so this signal means that the thread object owning it is
    // being destroyed.
    ~ThreadIdProbe() override { deleted_->set_value(); }

    void run() override {
        // The lookup result is dereferenced unchecked, so the container must already find the
        // thread by its id when run() begins.
        ids_->set_value(
            {CurrentThreadId(),
             DefaultThreadContainer::Instance().findThread(CurrentThreadId())->threadId()});
        if (gate_ != nullptr) {
            gate_->Wait();
        }
    }
    // Leaves the deletion to the thread object, which lets the deleted promise report the end of
    // both.
    bool autoDelete() const override { return false; }
    void cancel() override {}
    bool isCancelled() const override { return false; }
    void setMark() override {}
    void clearMark() override {}
    bool isMarked() const override { return false; }
    std::string statusText() const override { return {}; }
    void notify() override {}

private:
    std::shared_ptr<std::promise<Ids>> ids_;
    std::shared_ptr<std::promise<void>> deleted_;
    Gate* const gate_;
};

TEST(DefaultThreadTest, StartedThreadRecordsItsIdRunsAndDeletesItself) {
    auto ids = std::make_shared<std::promise<ThreadIdProbe::Ids>>();
    auto deleted = std::make_shared<std::promise<void>>();
    auto* thread = new DefaultThread(new ThreadIdProbe(ids, deleted), true, true, "CommonThread");
    // Enrolment happens at construction, before the start. After the start the thread may delete
    // itself at any moment, so this test no longer uses the pointer.
    EXPECT_TRUE(DefaultThreadContainer::Instance().isEnrolled(thread));
    ASSERT_TRUE(thread->start());
    const auto [runningOn, recorded] = ids->get_future().get();
    EXPECT_NE(runningOn, CurrentThreadId());
    EXPECT_EQ(recorded, runningOn);
    // Waits for the deletion, so a thread that never deleted itself would hang the test here.
    deleted->get_future().wait();
}

TEST(DefaultThreadTest, ThreadIdRightAfterAStartIsTheNewThreads) {
    // Twenty starts give a race between start() and the recording of the id several chances to
    // show.
    for (int start = 0; start < 20; ++start) {
        Gate gate;
        auto ids = std::make_shared<std::promise<ThreadIdProbe::Ids>>();
        auto deleted = std::make_shared<std::promise<void>>();
        auto* thread =
            new DefaultThread(new ThreadIdProbe(ids, deleted, &gate), true, true, "CommonThread");
        ASSERT_TRUE(thread->start());
        // Still alive here: its run waits on the gate.
        const std::uint32_t afterStart = thread->threadId();
        // From here on the thread may delete itself, which is why its id was read beforehand.
        gate.Open();
        EXPECT_EQ(afterStart, ids->get_future().get().first);
        // The gate is a local that the run uses, so the iteration must not end before the runnable
        // is gone.
        deleted->get_future().wait();
    }
}

}  // namespace
