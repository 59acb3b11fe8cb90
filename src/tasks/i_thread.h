#pragma once

#include <cstdint>

#include "tasks/i_runnable.h"

// A runnable that owns one operating-system thread.
class IThread : public IRunnable {
public:
    using IRunnable::IRunnable;

    // False when the operating system refused to create the thread.
    virtual bool start() = 0;
    virtual void terminate() = 0;
    virtual std::uint32_t threadId() const = 0;
    virtual void setPriority(std::int32_t level) = 0;
    virtual void resume() = 0;
    virtual void setThreadFlag() = 0;
    virtual void clearThreadFlag() = 0;
    virtual bool threadFlag() const = 0;
};
