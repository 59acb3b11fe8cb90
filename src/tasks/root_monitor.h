#pragma once

#include <atomic>
#include <string>

#include "tasks/i_monitor.h"

// The common part of every task: the mark flag and an opaque context pointer. Enrols itself in
// the runnable registry for its whole life.
class RootMonitor : public IMonitor {
public:
    explicit RootMonitor(std::string name);
    ~RootMonitor() override;

    void cancel() override;
    bool isCancelled() const override;
    void setMark() override;
    void clearMark() override;
    bool isMarked() const override;
    std::string statusText() const override;
    // Passes the call to the registered thread object running on the calling thread, if any.
    void notify() override;
    virtual void* context() const;
    virtual void setContext(void* context);

private:
    std::atomic<bool> mark_{false};
    void* context_ = nullptr;
};
