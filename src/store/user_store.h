#pragma once

#include <string>

#include "store/store_lock.h"
#include "store/vantrel_store.h"

// The program's own database, "vantrel.db" in dataFolder, moved there from settingsFolder where
// earlier versions kept it. The data folder's lock is taken first, so one process at a time moves
// the file and writes the queue: with Waiting::kNo a lock another process holds gives no store
// and StoreFault::kHeldByOther.
struct UserStore {
    VantrelStore::Opened opened;
    // the database's path, where it was used or would have been
    std::u16string path;
};

UserStore OpenUserStore(const std::u16string& settingsFolder, const std::u16string& dataFolder,
                        StoreLock::Waiting waiting);
