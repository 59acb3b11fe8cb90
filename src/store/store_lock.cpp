/*
 * Holds an flock lock for as long as its descriptor stays open; there is no explicit unlock, so
 * closing the descriptor lets the lock go.
 */
#include "store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

StoreLock::StoreLock(const std::string& path, Waiting waiting)
    : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 && errno == EACCES) {
        // a lock file another user made: a lock needs no right to write
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        return;
    }
    const int operation = waiting == Waiting::kYes ? LOCK_EX : LOCK_EX | LOCK_NB;
    int result = 0;
    // A signal can interrupt the wait, so the call is repeated.
    while ((result = flock(fd_, operation)) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
    heldByOther_ = !held_ && errno == EWOULDBLOCK;
}

// The source gives up its descriptor, or its destructor would close it and drop the lock.
StoreLock::StoreLock(StoreLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      held_(std::exchange(other.held_, false)),
      heldByOther_(other.heldByOther_) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        // Lets go of the lock held so far before taking over the other's.
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        held_ = std::exchange(other.held_, false);
        heldByOther_ = other.heldByOther_;
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}
