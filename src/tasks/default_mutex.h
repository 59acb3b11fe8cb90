#pragma once

#include <mutex>

// A recursive mutex: the thread that holds it may lock it again and unlocks it as often.
// Usable with std::lock_guard and std::unique_lock.
class DefaultMutex {
public:
    DefaultMutex() = default;
    DefaultMutex(const DefaultMutex&) = delete;
    DefaultMutex& operator=(const DefaultMutex&) = delete;
    virtual ~DefaultMutex();

    void lock();
    void unlock();

private:
    std::recursive_mutex mutex_;
};
