#pragma once

#include <mutex>
#include <unordered_set>

// Folders a picture run has already dealt with, so each is looked at once a run; any thread may
// ask. Path is the folder's text type.
template <typename Path>
class RunFolders {
public:
    bool Contains(const Path& folder) {
        std::lock_guard lock(mutex_);
        return folders_.contains(folder);
    }
    // True when folder was not there yet.
    bool Add(const Path& folder) {
        std::lock_guard lock(mutex_);
        return folders_.insert(folder).second;
    }
    void Forget() {
        std::lock_guard lock(mutex_);
        folders_.clear();
    }

private:
    std::mutex mutex_;
    std::unordered_set<Path> folders_;
};
