#pragma once

#include <cstdint>
#include <map>

#include "tasks/default_mutex.h"

class IRunnable;
class RootThread;

// The registry of every live thread and monitor object of the process, ordered by address.
class DefaultThreadContainer {
public:
    // Created on first use and never destroyed, so threads still ending at exit can withdraw.
    static DefaultThreadContainer& Instance();

    DefaultThreadContainer(const DefaultThreadContainer&) = delete;
    DefaultThreadContainer& operator=(const DefaultThreadContainer&) = delete;
    virtual ~DefaultThreadContainer();

    // thread is the object seen as a thread, null for a monitor.
    void enrol(IRunnable* object, RootThread* thread);
    void withdraw(IRunnable* object);
    bool isEnrolled(const IRunnable* object);
    // The first enrolled thread, in address order, whose thread identifier is threadId.
    RootThread* findThread(std::uint32_t threadId);

private:
    DefaultThreadContainer() = default;

    DefaultMutex mutex_;
    std::map<const IRunnable*, RootThread*> runnables_;
};
