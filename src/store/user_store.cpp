#include "store/user_store.h"

#include <utility>

#include "settings/ensure_folder.h"
#include "settings/file_system_path.h"
#include "store/store_move.h"

UserStore OpenUserStore(const std::u16string& settingsFolder, const std::u16string& dataFolder,
                        StoreLock::Waiting waiting) {
    const std::u16string earlier = VantrelStore::PathIn(settingsFolder);
    const std::u16string wanted = VantrelStore::PathIn(dataFolder);
    // a data folder that cannot be made keeps the database, and its lock, where it was
    const bool folderMade = EnsureFolder(dataFolder);
    const std::u16string lockBeside = folderMade ? wanted : earlier;
    StoreLock lock(FileSystemPath(lockBeside) + ".lock", waiting);
    if (lock.HeldByOther()) {
        return {{nullptr, StoreFault::kHeldByOther, {}}, lockBeside};
    }
    const std::u16string path = folderMade ? MoveStoreFile(earlier, wanted) : earlier;
    return {VantrelStore::Open(path, std::move(lock)), path};
}
