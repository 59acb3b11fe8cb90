#include "download/picture_folders.h"

#include <mutex>
#include <unordered_set>

#include "settings/ensure_folder.h"

namespace {

// the folders made or found in this run; a run's pictures mostly share one
class KnownFolders {
public:
    bool Contains(const std::u16string& folder) {
        std::lock_guard lock(mutex_);
        return folders_.contains(folder);
    }
    void Add(const std::u16string& folder) {
        std::lock_guard lock(mutex_);
        folders_.insert(folder);
    }
    void Forget() {
        std::lock_guard lock(mutex_);
        folders_.clear();
    }

private:
    std::mutex mutex_;
    std::unordered_set<std::u16string> folders_;
};

KnownFolders& Known() {
    static KnownFolders known;
    return known;
}

}  // namespace

bool EnsurePictureFolder(const std::u16string& folder) {
    if (Known().Contains(folder)) {
        return true;
    }
    if (!FolderExists(folder) && !EnsureFolder(folder)) {
        return false;
    }
    Known().Add(folder);
    return true;
}

void ForgetPictureFolders() {
    Known().Forget();
}
