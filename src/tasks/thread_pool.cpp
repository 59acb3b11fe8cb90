#include "tasks/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include "tasks/default_thread.h"
#include "tasks/i_monitor.h"
#include "tasks/thread_pool_worker.h"

namespace {

constexpr auto kIdleWait = std::chrono::milliseconds(10);
constexpr auto kDestructionPoll = std::chrono::milliseconds(10);

}  // namespace

ThreadPool::ThreadPool(std::uint32_t threadCount, std::uint32_t capacity)
    : threadCount_(threadCount), capacity_(std::max(capacity, threadCount)) {}

ThreadPool::~ThreadPool() {
    for (IMonitor* task : shutdown()) {
        release(task);
    }
    // Idle workers refer to the pool until they have left it, so wait for all of them, not only
    // for the busy ones. The last to leave wakes the wait; the poll stays as a bound.
    std::unique_lock lock(mutex_);
    ++idleWaiters_;
    while (!becameIdle_.wait_for(lock, kDestructionPoll,
                                 [this] { return liveWorkers_.load() == 0; })) {
    }
    --idleWaiters_;
}

std::int32_t ThreadPool::execute(IMonitor* task) {
    const std::int32_t answer = offer(task);
    if (answer != kNoRoom) {
        return answer;
    }
    release(task);
    return 0;
}

std::int32_t ThreadPool::offer(IMonitor* task) {
    if (task == nullptr) {
        return -1;
    }
    // read before the lock: the pool's mutex does not guard the task's own fields
    const std::int64_t created = task->creationTime();
    Worker* worker = nullptr;
    {
        // The state changes only under this lock, so one section decides the whole offer.
        std::lock_guard lock(mutex_);
        if (state_.load() != State::Running) {
            return refuseStopped(task);
        }
        // A worker in its idle wait takes the task at once. Starting a thread instead makes the
        // offer wait for it: a run offering tasks one by one then goes no faster than threads
        // start, while the idle workers end unused.
        const bool idleWorkerFree = idleWorkers_ > queue_.size();
        if (!idleWorkerFree &&
            static_cast<std::uint32_t>(liveWorkers_.load()) < threadCount_.load()) {
            worker = createWorker(task);
        } else if (!enqueue(task, created)) {
            return kNoRoom;
        } else if (idleWorkerFree) {
            taskQueued_.notify_one();
        } else if (liveWorkers_.load() == 0) {
            // every worker left after the count was read: someone must take the task
            worker = createWorker(nullptr);
        }
    }
    if (worker != nullptr) {
        startWorker(worker);
    }
    return 0;
}

std::int32_t ThreadPool::refuseStopped(IMonitor* task) {
    release(task);
    return -2;
}

void ThreadPool::stop() {
    std::lock_guard lock(mutex_);
    State expected = State::Running;
    state_.compare_exchange_strong(expected, State::Draining);
    for (Worker* worker : workers_) {
        worker->stop_.store(true);
    }
    if (liveWorkers_.load() == 0) {
        settleWithoutWorkers();
    }
}

std::vector<IMonitor*> ThreadPool::shutdown() {
    std::lock_guard lock(mutex_);
    if (state_.load() == State::Running || state_.load() == State::Draining) {
        state_.store(State::ShuttingDown);
    }
    for (Worker* worker : workers_) {
        worker->cancel();
    }
    std::vector<IMonitor*> queued = takeAllQueued();
    if (liveWorkers_.load() == 0) {
        state_.store(State::Stopped);
    }
    taskQueued_.notify_all();
    notifyIfIdle();
    return queued;
}

void ThreadPool::setThreadCount(std::uint32_t threadCount) {
    std::lock_guard lock(mutex_);
    const std::uint32_t old = threadCount_.exchange(threadCount);
    if (threadCount <= old) {
        // fewer workers leave more of the capacity to the queue
        tellChange();
        return;
    }
    const std::size_t toStart = std::min<std::size_t>(threadCount - old, queue_.size());
    for (std::size_t started = 0;
         started < toStart && static_cast<std::uint32_t>(liveWorkers_.load()) < threadCount;
         ++started) {
        startWorker(createWorker(nullptr));
    }
}

int ThreadPool::busyCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(workers_.begin(), workers_.end(),
                      [](const Worker* worker) { return worker->busy_.load(); }));
}

int ThreadPool::liveCount() {
    std::lock_guard lock(mutex_);
    return liveWorkers_.load();
}

bool ThreadPool::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ++idleWaiters_;
    const bool settled = becameIdle_.wait_for(lock, timeout, [this] { return idle(); });
    --idleWaiters_;
    return settled;
}

bool ThreadPool::isIdle() {
    std::lock_guard lock(mutex_);
    return idle();
}

void ThreadPool::setChangeListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    changeListener_ = std::move(listener);
}

bool ThreadPool::idle() const {
    if (liveWorkers_.load() == 0) {
        return true;
    }
    return queue_.empty() && std::none_of(workers_.begin(), workers_.end(), [](const Worker* w) {
               return w->currentTask_ != nullptr || w->initialTask_ != nullptr || w->deleting_;
           });
}

void ThreadPool::tellChange() {
    if (changeListener_) {
        changeListener_();
    }
}

void ThreadPool::notifyIfIdle() {
    if ((!changeListener_ && idleWaiters_ == 0) || !idle()) {
        return;
    }
    tellChange();
    if (idleWaiters_ > 0) {
        becameIdle_.notify_all();
    }
}

void ThreadPool::moveQueuedInto(std::vector<IMonitor*>& tasks) {
    std::lock_guard lock(mutex_);
    tasks = takeAllQueued();
    tellChange();
    notifyIfIdle();
}

bool ThreadPool::remove(IMonitor* task) {
    std::lock_guard lock(mutex_);
    const auto found = std::find(queue_.begin(), queue_.end(), task);
    if (found == queue_.end()) {
        return false;
    }
    if (found + 1 == queue_.end()) {
        dropBack();
    } else {
        queue_.erase(found);
    }
    tellChange();
    notifyIfIdle();
    return true;
}

ThreadPool::State ThreadPool::state() const {
    return state_.load();
}

void ThreadPool::release(IMonitor* task) {
    if (task->autoDelete()) {
        delete task;
    }
}

ThreadPool::Worker* ThreadPool::createWorker(IMonitor* initialTask) {
    auto* worker = new Worker(*this, initialTask);
    worker->thread_ = new DefaultThread(worker, true, true, "CommonThread");
    workers_.insert(worker);
    liveWorkers_.fetch_add(1);
    return worker;
}

void ThreadPool::startWorker(Worker* worker) {
    if (!worker->thread_->start()) {
        abandonWorker(worker);
    }
}

void ThreadPool::abandonWorker(Worker* worker) {
    std::lock_guard lock(mutex_);
    workers_.erase(worker);
    liveWorkers_.fetch_sub(1);
    if (worker->initialTask_ != nullptr) {
        insertByCreationTime(worker->initialTask_, worker->initialTask_->creationTime());
        taskQueued_.notify_one();
    }
    // The thread never ran, so it is deleted here, and with it the worker it owns.
    delete worker->thread_;
    // No new worker is tried here: the thread that could not be created now would most likely
    // fail again. The queued tasks wait for the next execute.
    if (liveWorkers_.load() == 0 &&
        (state_.load() == State::Draining || state_.load() == State::ShuttingDown)) {
        state_.store(State::Stopped);
    }
    notifyIfIdle();
}

std::size_t ThreadPool::queueLimit() const {
    const std::uint32_t threadCount = threadCount_.load();
    return capacity_ > threadCount ? capacity_ - threadCount : 0;
}

bool ThreadPool::enqueue(IMonitor* task, std::int64_t created) {
    if (!queue_.empty() && queue_.size() >= queueLimit()) {
        return false;
    }
    insertByCreationTime(task, created);
    return true;
}

void ThreadPool::insertByCreationTime(IMonitor* task, std::int64_t created) {
    // After the last task created no later than this one: the queue stays sorted, and tasks of
    // one second keep their order of arrival.
    // Tasks mostly arrive in the order they were made: then the back is the place.
    if (queue_.empty() || backCreated_ <= created) {
        queue_.push_back(task);
        backCreated_ = created;
        return;
    }
    const auto position = std::upper_bound(
        queue_.begin(), queue_.end(), created,
        [](std::int64_t time, const IMonitor* queued) { return time < queued->creationTime(); });
    queue_.insert(position, task);
}

void ThreadPool::dropBack() {
    queue_.pop_back();
    if (!queue_.empty()) {
        backCreated_ = queue_.back()->creationTime();
    }
}

std::vector<IMonitor*> ThreadPool::takeAllQueued() {
    std::vector<IMonitor*> tasks(queue_.begin(), queue_.end());
    queue_.clear();
    return tasks;
}

IMonitor* ThreadPool::finishAndTakeNext(Worker& worker, IMonitor* finished) {
    bool deleteFinished = false;
    IMonitor* next = nullptr;
    {
        std::lock_guard lock(mutex_);
        deleteFinished = finished->autoDelete();
        // Out of the worker's hands before it is deleted: cancel, describe and statusText reach
        // the current task under this lock, and would otherwise find a deleted one.
        worker.currentTask_ = nullptr;
        next = taking() && !queue_.empty() ? takeFront(worker) : nullptr;
        worker.deleting_ = deleteFinished;
        notifyIfIdle();
    }
    if (deleteFinished) {
        // The task's destructor runs outside the pool's lock, which every worker and every offer
        // needs; the worker is not seen as idle until takeNextOrLeave or the next finish.
        delete finished;
    }
    return next;
}

IMonitor* ThreadPool::takeNextOrLeave(Worker& worker) {
    std::unique_lock lock(mutex_);
    if (worker.deleting_) {
        worker.deleting_ = false;
        notifyIfIdle();
    }
    if (taking() && queue_.empty()) {
        // A task offered meanwhile is taken at once: were it left to the end of the wait, a
        // worker that leaves would not be replaced while the queue still holds tasks.
        ++idleWorkers_;
        taskQueued_.wait_for(lock, kIdleWait, [&] { return !queue_.empty() || !taking(); });
        --idleWorkers_;
    }
    if (taking() && !queue_.empty()) {
        return takeFront(worker);
    }
    leave(worker);
    return nullptr;
}

IMonitor* ThreadPool::takeFront(Worker& worker) {
    const bool wasFull = queue_.size() >= queueLimit();
    worker.currentTask_ = queue_.front();
    queue_.pop_front();
    if (wasFull) {
        tellChange();
    }
    return worker.currentTask_;
}

bool ThreadPool::taking() const {
    return state_.load() != State::ShuttingDown && state_.load() != State::Stopped;
}

void ThreadPool::leave(Worker& worker) {
    std::lock_guard lock(mutex_);
    workers_.erase(&worker);
    if (liveWorkers_.fetch_sub(1) == 1) {
        settleWithoutWorkers();
        notifyIfIdle();
    }
}

void ThreadPool::settleWithoutWorkers() {
    const State state = state_.load();
    if ((state == State::Running || state == State::Draining) && !queue_.empty()) {
        // A task arrived while the last worker was leaving.
        startWorker(createWorker(nullptr));
    } else if (state == State::Draining || state == State::ShuttingDown) {
        state_.store(State::Stopped);
    }
}
