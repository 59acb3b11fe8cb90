#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tasks/root_monitor.h"
#include "tasks/thread_pool.h"

class DefaultThread;

// One pool thread's loop: runs its initial task, then queued tasks until the queue is empty,
// then leaves the pool. Owned by its DefaultThread, which deletes itself when the loop ends.
class ThreadPool::Worker : public RootMonitor {
public:
    Worker(ThreadPool& pool, IMonitor* initialTask);

    void run() override;
    bool autoDelete() const override;
    // Cancels the current task and raises the stop flag, which the loop does not consult.
    void cancel() override;
    bool isCancelled() const override;
    std::string statusText() const override;
    std::unique_ptr<IInfo> describe() override;
    void* context() const override;
    void setContext(void* context) override;

private:
    friend class ThreadPool;

    IMonitor* initialTask_;
    IMonitor* currentTask_ = nullptr;
    // set while the worker deletes a finished task outside the pool's lock: the pool is not idle
    // until the task is gone
    bool deleting_ = false;
    std::atomic<std::uint32_t> tasksRun_{0};
    std::atomic<bool> busy_{false};
    std::atomic<bool> stop_{false};
    ThreadPool& pool_;
    DefaultThread* thread_ = nullptr;
};
