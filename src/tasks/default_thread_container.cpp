#include "tasks/default_thread_container.h"

#include <mutex>

#include "tasks/root_thread.h"

DefaultThreadContainer& DefaultThreadContainer::Instance() {
    static auto* const instance = new DefaultThreadContainer;
    return *instance;
}

DefaultThreadContainer::~DefaultThreadContainer() = default;

void DefaultThreadContainer::enrol(IRunnable* object, RootThread* thread) {
    if (thread != nullptr) {
        std::lock_guard lock(threadsMutex_);
        threads_.emplace(object, thread);
        return;
    }
    MonitorShard& shard = shardOf(object);
    std::lock_guard lock(shard.mutex);
    shard.monitors.insert(object);
}

void DefaultThreadContainer::withdraw(IRunnable* object, RootThread* thread) {
    if (thread != nullptr) {
        std::lock_guard lock(threadsMutex_);
        threads_.erase(object);
        return;
    }
    MonitorShard& shard = shardOf(object);
    std::lock_guard lock(shard.mutex);
    shard.monitors.erase(object);
}

bool DefaultThreadContainer::isEnrolled(const IRunnable* object) {
    {
        MonitorShard& shard = shardOf(object);
        std::lock_guard lock(shard.mutex);
        if (shard.monitors.contains(object)) {
            return true;
        }
    }
    std::lock_guard lock(threadsMutex_);
    return threads_.contains(object);
}

RootThread* DefaultThreadContainer::findThread(std::uint32_t threadId) {
    std::lock_guard lock(threadsMutex_);
    for (const auto& [object, thread] : threads_) {
        // Not threadId(): a thread still starting is not the caller, and must not be waited for
        // under the lock.
        if (thread->recordedThreadId() == threadId) {
            return thread;
        }
    }
    return nullptr;
}

DefaultThreadContainer::MonitorShard& DefaultThreadContainer::shardOf(const IRunnable* monitor) {
    // Tasks of one kind are allocated a fixed stride apart; multiplying by the golden ratio and
    // keeping the top bits spreads any stride evenly over the shards.
    static_assert(kMonitorShards == 16, "the shift keeps four bits");
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(monitor));
    return shards_[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15U) >> 60)];
}
