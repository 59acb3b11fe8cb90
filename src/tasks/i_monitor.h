#pragma once

#include <memory>

#include "tasks/i_info.h"
#include "tasks/i_runnable.h"

// A unit of background work meant for the thread pool.
class IMonitor : public IRunnable {
public:
    using IRunnable::IRunnable;

    // A new description of the task, owned by the caller; null when there is nothing to describe.
    virtual std::unique_ptr<IInfo> describe() = 0;
};
