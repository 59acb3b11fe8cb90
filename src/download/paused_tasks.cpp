/*
 * Holds paused tasks as their owner, behind one mutex; both Append forms add at the end, and
 * TakeAll hands over everything in that order.
 */
#include "download/paused_tasks.h"

#include "tasks/i_monitor.h"

void PausedTasks::Append(std::vector<IMonitor*>& tasks) {
    std::lock_guard lock(mutex_);
    for (IMonitor* task : tasks) {
        tasks_.emplace_back(static_cast<DownloadTask*>(task));
    }
    tasks.clear();
}

void PausedTasks::Append(std::unique_ptr<DownloadTask> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::vector<std::unique_ptr<DownloadTask>> PausedTasks::TakeAll() {
    std::vector<std::unique_ptr<DownloadTask>> taken;
    std::lock_guard lock(mutex_);
    // Swapping empties the list at once, so DiscardAll destroys the tasks after the lock is
    // released.
    taken.swap(tasks_);
    return taken;
}

bool PausedTasks::Empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}
