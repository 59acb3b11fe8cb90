/*
 * Keeps a task enrolled in the registry from construction to destruction and supplies defaults for
 * it: cancel does nothing, and isCancelled answers false.
 */
#include "tasks/root_monitor.h"

#include <utility>

#include "tasks/current_thread_id.h"
#include "tasks/default_thread_container.h"
#include "tasks/root_thread.h"

RootMonitor::RootMonitor(std::string name) : IMonitor(std::move(name)) {
    DefaultThreadContainer::Instance().enrol(this, nullptr);
}

RootMonitor::~RootMonitor() {
    // The null must match the constructor's: with a thread given, withdraw would search the thread
    // map and leave the shard entry behind.
    DefaultThreadContainer::Instance().withdraw(this, nullptr);
}

void RootMonitor::cancel() {}

bool RootMonitor::isCancelled() const {
    return false;
}

void RootMonitor::setMark() {
    mark_.store(true, std::memory_order_relaxed);
}

void RootMonitor::clearMark() {
    mark_.store(false, std::memory_order_relaxed);
}

bool RootMonitor::isMarked() const {
    return mark_.load(std::memory_order_relaxed);
}

std::string RootMonitor::statusText() const {
    return "0";
}

// On a thread whose identifier no enrolled RootThread has recorded, the lookup gives null and
// nothing happens.
void RootMonitor::notify() {
    RootThread* thread = DefaultThreadContainer::Instance().findThread(CurrentThreadId());
    if (thread != nullptr) {
        thread->notify();
    }
}

void* RootMonitor::context() const {
    return context_;
}

void RootMonitor::setContext(void* context) {
    context_ = context;
}
