#pragma once

#include <atomic>
#include <string>

#include "tasks/root_thread.h"

// A thread object that runs its own run() on a detached operating-system thread. When autoDelete
// answers true the object deletes itself once run() returns: after start() nobody else may
// delete it, and nobody joins the thread.
class CommonThread : public RootThread {
public:
    CommonThread(std::string name, bool autoDelete);
    ~CommonThread() override;

    bool autoDelete() const override;
    // Returns as soon as the thread is created, without waiting for it to be scheduled: an offer
    // that starts a worker would wait for the scheduler. threadId() waits for the identifier.
    bool start() override;
    // There is no safe way to end a thread from outside: this only clears the running flag, so a
    // thread whose body has not yet begun never calls run(), while a run() under way goes on to
    // its end and the object then deletes itself as usual.
    void terminate() override;
    // Accepted and ignored: every thread runs at the default priority.
    void setPriority(std::int32_t level) override;
    // Does nothing: threads are never suspended.
    void resume() override;

private:
    static void body(CommonThread* self);

    std::atomic<bool> running_{false};
    const bool autoDelete_;
    std::atomic<bool> destroying_{false};
};
