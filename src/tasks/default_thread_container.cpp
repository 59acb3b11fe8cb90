#include "tasks/default_thread_container.h"

#include <mutex>

#include "tasks/root_thread.h"

DefaultThreadContainer& DefaultThreadContainer::Instance() {
    static auto* const instance = new DefaultThreadContainer;
    return *instance;
}

DefaultThreadContainer::~DefaultThreadContainer() = default;

void DefaultThreadContainer::enrol(IRunnable* object, RootThread* thread) {
    std::lock_guard lock(mutex_);
    runnables_.emplace(object, thread);
}

void DefaultThreadContainer::withdraw(IRunnable* object) {
    std::lock_guard lock(mutex_);
    runnables_.erase(object);
}

bool DefaultThreadContainer::isEnrolled(const IRunnable* object) {
    std::lock_guard lock(mutex_);
    return runnables_.contains(object);
}

RootThread* DefaultThreadContainer::findThread(std::uint32_t threadId) {
    std::lock_guard lock(mutex_);
    for (const auto& [object, thread] : runnables_) {
        // A qualified call: other entries may be under construction on another thread, so their
        // virtual table must not be read.
        if (thread != nullptr && thread->RootThread::threadId() == threadId) {
            return thread;
        }
    }
    return nullptr;
}
