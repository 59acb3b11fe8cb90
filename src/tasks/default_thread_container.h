#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "tasks/default_mutex.h"
#include "tasks/pointer_set.h"

class IRunnable;
class RootThread;

// The registry of every live thread and monitor object of the process. Threads are kept ordered
// by address, as the search for the calling thread needs; monitors, made and deleted for every
// task, are spread over shards of their own lock, so tasks made and deleted on many threads at
// once do not queue for one lock.
class DefaultThreadContainer {
public:
    // Created on first use and never destroyed, so threads still ending at exit can withdraw.
    static DefaultThreadContainer& Instance();

    DefaultThreadContainer(const DefaultThreadContainer&) = delete;
    DefaultThreadContainer& operator=(const DefaultThreadContainer&) = delete;
    virtual ~DefaultThreadContainer();

    // thread is the object seen as a thread, null for a monitor; withdraw takes the same pair.
    void enrol(IRunnable* object, RootThread* thread);
    void withdraw(IRunnable* object, RootThread* thread);
    bool isEnrolled(const IRunnable* object);
    // The first enrolled thread, in address order, whose thread identifier is threadId.
    RootThread* findThread(std::uint32_t threadId);

private:
    static constexpr std::size_t kMonitorShards = 16;
    // a shard to a cache line, so locking one does not slow its neighbour's users
    struct alignas(64) MonitorShard {
        DefaultMutex mutex;
        PointerSet monitors;  // no allocation for each task enrolled
    };

    DefaultThreadContainer() = default;
    MonitorShard& shardOf(const IRunnable* monitor);

    DefaultMutex threadsMutex_;
    std::map<const IRunnable*, RootThread*> threads_;
    std::array<MonitorShard, kMonitorShards> shards_;
};
