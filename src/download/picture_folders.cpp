#include "download/picture_folders.h"

#include "download/run_folders.h"
#include "settings/ensure_folder.h"

namespace {

// the folders made or found in this run; a run's pictures mostly share one
RunFolders<std::u16string>& Known() {
    static RunFolders<std::u16string> known;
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
