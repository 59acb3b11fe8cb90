/*
 * Runs an object's run() on a detached thread. start() raises the running flag and creates the
 * thread; body() records the thread's identifier, calls run() if the flag is still up, and finally
 * deletes the object when autoDelete() says so.
 */
#include "tasks/common_thread.h"

#include <system_error>
#include <thread>
#include <utility>

#include "tasks/current_thread_id.h"

CommonThread::CommonThread(std::string name, bool autoDelete)
    : RootThread(std::move(name)), autoDelete_(autoDelete) {}

CommonThread::~CommonThread() {
    destroying_.store(true, std::memory_order_relaxed);
    running_.store(false, std::memory_order_relaxed);
}

bool CommonThread::autoDelete() const {
    return autoDelete_;
}

bool CommonThread::start() {
    // Raised before the thread exists: body() skips run() when it finds the flag down, which is
    // also how an early terminate() takes effect.
    running_.store(true, std::memory_order_relaxed);
    expectThreadId();
    try {
        std::thread(&CommonThread::body, this).detach();
    } catch (const std::system_error&) {
        running_.store(false, std::memory_order_relaxed);
        // No thread will come to record an identifier, so 0 is recorded in its place.
        recordThreadId(0);
        return false;
    }
    return true;
}

void CommonThread::terminate() {
    running_.store(false, std::memory_order_relaxed);
}

void CommonThread::setPriority(std::int32_t) {}

void CommonThread::resume() {}

void CommonThread::body(CommonThread* self) {
    self->recordThreadId(CurrentThreadId());
    if (self->running_.load(std::memory_order_relaxed)) {
        self->run();
    }
    // Asked before the running flag drops, so a thread that does not delete itself is not
    // touched once it has finished.
    const bool selfDelete = self->autoDelete();
    self->running_.store(false, std::memory_order_relaxed);
    if (selfDelete && !self->destroying_.load(std::memory_order_relaxed)) {
        // Nothing may touch self after this.
        delete self;
    }
}
