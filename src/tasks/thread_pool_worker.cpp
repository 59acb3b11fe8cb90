/*
 * Runs pool tasks one after another on one thread until the pool hands out no more. The first may
 * come with the worker; the rest come from the pool's queue. The task pointers change under the
 * pool's mutex, which cancel, statusText and describe also hold, so the task they reach is not
 * deleted meanwhile.
 */
#include "tasks/thread_pool_worker.h"

#include <mutex>

#include "tasks/default_thread.h"
#include "tasks/i_monitor.h"

ThreadPool::Worker::Worker(ThreadPool& pool, IMonitor* initialTask)
    : RootMonitor("ThreadPool::Worker"), initialTask_(initialTask), pool_(pool) {}

void ThreadPool::Worker::run() {
    {
        // Both pointers change in one hold, so ThreadPool::idle cannot find the task in neither.
        std::lock_guard lock(pool_.mutex_);
        currentTask_ = initialTask_;
        initialTask_ = nullptr;
    }
    IMonitor* task = currentTask_;
    while (task != nullptr || (task = pool_.takeNextOrLeave(*this)) != nullptr) {
        // A cancelled task skips run but still reaches finishAndTakeNext, which deletes it if it
        // is auto-delete.
        if (!task->isCancelled()) {
            busy_.store(true);
            task->run();
            tasksRun_.fetch_add(1, std::memory_order_relaxed);
            busy_.store(false);
        }
        task = pool_.finishAndTakeNext(*this, task);
    }
    // The worker has left: the pool may already be destroyed.
}

bool ThreadPool::Worker::autoDelete() const {
    // The DefaultThread made in createWorker owns the worker and deletes it in its destructor.
    return false;
}

void ThreadPool::Worker::cancel() {
    // ThreadPool::shutdown calls this with the mutex already held, which works because the mutex
    // is recursive.
    std::lock_guard lock(pool_.mutex_);
    if (currentTask_ != nullptr) {
        currentTask_->cancel();
    }
    stop_.store(true);
}

bool ThreadPool::Worker::isCancelled() const {
    return stop_.load();
}

std::string ThreadPool::Worker::statusText() const {
    std::lock_guard lock(pool_.mutex_);
    if (currentTask_ != nullptr) {
        return currentTask_->statusText();
    }
    if (initialTask_ != nullptr) {
        return initialTask_->statusText();
    }
    return "0";
}

std::unique_ptr<IInfo> ThreadPool::Worker::describe() {
    std::lock_guard lock(pool_.mutex_);
    if (currentTask_ == nullptr) {
        return nullptr;
    }
    std::unique_ptr<IInfo> info = currentTask_->describe();
    if (info != nullptr) {
        info->setThreadId(thread_->threadId());
        info->setFlagB(thread_->isMarked());
        info->setFlagC(thread_->threadFlag());
    }
    return info;
}

void* ThreadPool::Worker::context() const {
    return nullptr;
}

void ThreadPool::Worker::setContext(void*) {}
