/*
 * Tracks a thread's identifier from 0 through kStarting to the recorded value. expectThreadId
 * opens the waiting period and recordThreadId ends it; in between, threadId blocks while
 * recordedThreadId answers at once.
 */
#include "tasks/root_thread.h"

#include <utility>

#include "tasks/default_thread_container.h"

RootThread::RootThread(std::string name) : IThread(std::move(name)) {
    // Passed twice, as registry key and as thread, so the object lands in the map findThread
    // searches.
    DefaultThreadContainer::Instance().enrol(this, this);
}

RootThread::~RootThread() {
    DefaultThreadContainer::Instance().withdraw(this, this);
}

void RootThread::cancel() {}

bool RootThread::isCancelled() const {
    return false;
}

void RootThread::setMark() {}

void RootThread::clearMark() {}

bool RootThread::isMarked() const {
    return mark_.load(std::memory_order_relaxed);
}

std::string RootThread::statusText() const {
    return {};
}

void RootThread::notify() {}

std::uint32_t RootThread::threadId() const {
    // Returns at once unless the value is kStarting, so a thread never started answers 0 without
    // blocking.
    threadId_.wait(kStarting, std::memory_order_acquire);
    return threadId_.load(std::memory_order_acquire);
}

std::uint32_t RootThread::recordedThreadId() const {
    return threadId_.load(std::memory_order_acquire);
}

void RootThread::setThreadFlag() {
    threadFlag_.store(true, std::memory_order_relaxed);
}

void RootThread::clearThreadFlag() {
    threadFlag_.store(false, std::memory_order_relaxed);
}

bool RootThread::threadFlag() const {
    return threadFlag_.load(std::memory_order_relaxed);
}

std::int32_t RootThread::tag() const {
    return tag_.load(std::memory_order_relaxed);
}

void RootThread::setTag(std::int32_t tag) {
    tag_.store(tag, std::memory_order_relaxed);
}

// Must precede the new thread's recordThreadId: stored later, kStarting would overwrite the
// identifier and leave threadId waiting.
void RootThread::expectThreadId() {
    threadId_.store(kStarting, std::memory_order_relaxed);
}

void RootThread::recordThreadId(std::uint32_t threadId) {
    threadId_.store(threadId, std::memory_order_release);
    // Several callers may be blocked in threadId, so all are woken.
    threadId_.notify_all();
}
