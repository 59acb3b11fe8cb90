#pragma once

#include <string>

// The lock that makes one process the writer of a data folder's queue: an advisory lock on a
// file beside the database, let go by the system when the process ends, however it ends.
class StoreLock {
public:
    enum class Waiting { kNo, kYes };

    StoreLock() = default;
    // Takes the lock on the file at path, made when missing; Held() tells whether it was taken.
    StoreLock(const std::string& path, Waiting waiting);
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

    bool Held() const { return held_; }
    // Another process holds it (rather than the file being impossible to make).
    bool HeldByOther() const { return heldByOther_; }

private:
    int fd_ = -1;
    bool held_ = false;
    bool heldByOther_ = false;
};
