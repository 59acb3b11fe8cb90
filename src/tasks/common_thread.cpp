#include "tasks/common_thread.h"

#include <future>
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
    running_.store(true, std::memory_order_relaxed);
    // The promise travels with the new thread and the future stays here, so the wait never
    // touches this object, which may already have deleted itself when the wait ends.
    std::promise<void> idRecorded;
    std::future<void> recorded = idRecorded.get_future();
    try {
        std::thread(&CommonThread::body, this, std::move(idRecorded)).detach();
    } catch (const std::system_error&) {
        running_.store(false, std::memory_order_relaxed);
        return false;
    }
    recorded.wait();
    return true;
}

void CommonThread::terminate() {
    running_.store(false, std::memory_order_relaxed);
}

void CommonThread::setPriority(std::int32_t) {}

void CommonThread::resume() {}

void CommonThread::body(CommonThread* self, std::promise<void> idRecorded) {
    self->recordThreadId(CurrentThreadId());
    idRecorded.set_value();
    if (self->running_.load(std::memory_order_relaxed)) {
        self->run();
    }
    // Asked before the running flag drops, so a thread that does not delete itself is not
    // touched once it has finished.
    const bool selfDelete = self->autoDelete();
    self->running_.store(false, std::memory_order_relaxed);
    if (selfDelete && !self->destroying_.load(std::memory_order_relaxed)) {
        delete self;
    }
}
