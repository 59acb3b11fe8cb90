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

    // inline: a pool takes its mutex for every task offered
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};
