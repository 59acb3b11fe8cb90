#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "tasks/default_mutex.h"

class IMonitor;

// Runs monitors on at most threadCount self-deleting worker threads, started on demand; a worker
// ends as soon as it finds the queue empty after one 10 ms wait, which a newly queued task cuts
// short. Waiting tasks run earliest creation time first. Every operation may be called from any
// thread.
class ThreadPool {
public:
    class Worker;
    enum class State : std::int32_t { Running = 0, Draining = 1, ShuttingDown = 2, Stopped = 3 };

    // capacity must be at least threadCount.
    ThreadPool(std::uint32_t threadCount, std::uint32_t capacity);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Shuts down, deletes the auto-delete tasks still queued and waits until no worker is alive.
    ~ThreadPool();

    // -1 for a null task; -2 when the pool no longer accepts tasks (an auto-delete task is then
    // deleted); 0 otherwise, also when the queue was full and the task was dropped.
    std::int32_t execute(IMonitor* task);
    // As execute, except for a task that the full queue cannot take now: it is neither run nor
    // deleted and stays the caller's, who may offer it again once room frees (answer kNoRoom).
    std::int32_t offer(IMonitor* task);
    static constexpr std::int32_t kNoRoom = 1;
    // Accepts no more tasks; the queued ones still run.
    void stop();
    // Accepts no more tasks, cancels the running ones and answers the queued ones, in queue
    // order; they belong to the caller now.
    std::vector<IMonitor*> shutdown();
    void setThreadCount(std::uint32_t threadCount);
    int busyCount();
    int liveCount();
    // Waits at most timeout until no task is queued and no worker holds one, or no worker is
    // alive; answers whether that is so. Unlike liveCount reaching 0, this does not wait for idle
    // workers to end.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Whether no task is queued and no worker holds one, or no worker is alive, now.
    bool isIdle();
    // Called whenever room frees in a full queue or the pool becomes idle (and when tasks are
    // taken out of the queue). It is called under the pool's lock and must not call the pool. Set
    // it before the first task is offered.
    void setChangeListener(std::function<void()> listener);
    // Replaces the list's content with the queued tasks, in queue order, and empties the queue.
    void moveQueuedInto(std::vector<IMonitor*>& tasks);
    // Takes the first queue entry equal to task out of the queue.
    bool remove(IMonitor* task);
    State state() const;

private:
    static void release(IMonitor* task);
    // The answer to a task offered once the pool no longer runs; an auto-delete task goes.
    static std::int32_t refuseStopped(IMonitor* task);

    Worker* createWorker(IMonitor* initialTask);
    void startWorker(Worker* worker);
    void abandonWorker(Worker* worker);
    // How many tasks the queue holds at most beside the workers' own.
    std::size_t queueLimit() const;
    bool enqueue(IMonitor* task, std::int64_t created);
    void dropBack();
    void insertByCreationTime(IMonitor* task, std::int64_t created);
    // Null once the worker has left the pool, which it does in the same hold of the lock that
    // found the queue still empty.
    IMonitor* takeNextOrLeave(Worker& worker);
    // The worker's next task from the queue, taken in the same hold of the lock that releases the
    // finished one, which is then deleted outside the lock when it is auto-delete. Null when the
    // queue is empty.
    IMonitor* finishAndTakeNext(Worker& worker, IMonitor* finished);
    IMonitor* takeFront(Worker& worker);
    bool taking() const;
    void leave(Worker& worker);
    bool idle() const;
    // Called under the lock whenever a task or worker may have been the last one.
    void notifyIfIdle();
    void tellChange();
    void settleWithoutWorkers();

    std::vector<IMonitor*> takeAllQueued();

    std::atomic<State> state_{State::Running};
    std::deque<IMonitor*> queue_;
    // the creation time of the task at the back, read once as it was queued: a task made later,
    // as nearly all are, is placed without reading any other task
    std::int64_t backCreated_ = 0;
    DefaultMutex mutex_;
    std::condition_variable_any taskQueued_;
    // workers in their idle wait: an offer wakes one only when there is one
    std::uint32_t idleWorkers_ = 0;
    std::condition_variable_any becameIdle_;
    std::uint32_t idleWaiters_ = 0;
    std::set<Worker*> workers_;
    std::function<void()> changeListener_;
    std::atomic<std::uint32_t> threadCount_;
    const std::uint32_t capacity_;
    std::atomic<std::int32_t> liveWorkers_{0};
};
