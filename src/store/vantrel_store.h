#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/archive_record.h"
#include "store/store_batch.h"
#include "store/store_fault.h"
#include "store/store_lock.h"
#include "store/store_options.h"
#include "store/stored_entry.h"

class SqliteDatabase;
class QueueTable;
class ArchiveTable;
class ArchiveReaders;
class StoreCheckpoints;
class OptionsTable;

// The database in the data folder: the lasting queue, the archive of pictures fetched and the
// options. Every operation may be called from any thread; they take turns. The program's own
// database is opened by OpenUserStore, which holds the data folder's lock for it.
class VantrelStore {
public:
    struct Opened {
        // null when the database cannot be kept; fault says why
        std::unique_ptr<VantrelStore> store;
        StoreFault fault = StoreFault::kNone;
        // where a damaged database was moved; empty when none was
        std::u16string movedAside;
    };

    // data folder + "/vantrel.db"
    static std::u16string PathIn(const std::u16string& dataFolder);
    // Without a lock: for a file the caller alone uses.
    static Opened Open(const std::u16string& path);
    // Keeps lock, held for this process, until the store closes.
    static Opened Open(const std::u16string& path, StoreLock lock);
    VantrelStore(const VantrelStore&) = delete;
    VantrelStore& operator=(const VantrelStore&) = delete;
    // Leaves everything in the database file itself, the log emptied.
    ~VantrelStore();

    StoreOptions LoadOptions();
    bool SaveOptions(const StoreOptions& options);

    // Hands every stored entry to visit in sequence order, one at a time.
    void ReadQueue(const std::function<void(StoredEntry&&)>& visit);
    std::vector<StoredEntry> LoadQueue();
    // All of the batch or, on failure, none of it. Once a write has failed on another program's
    // lock, the store's statements no longer wait for it until a write succeeds.
    bool Write(const StoreBatch& batch);
    const std::u16string& Path() const { return path_; }

    // Why the last write failed; kNone once a write succeeds.
    StoreFault LastWriteFault();
    // Called, on the writing thread, by the first write that fails; once this returns, an earlier
    // listener is no longer called.
    void SetFaultListener(std::function<void(StoreFault)> listener);

    std::optional<ArchiveRecord> FindInArchive(std::u16string_view pictureUrl);

    // SQLite's own check of the whole file: "ok" when sound.
    std::string IntegrityCheck();

private:
    VantrelStore(std::u16string path, StoreLock lock, std::unique_ptr<SqliteDatabase> database,
                 std::unique_ptr<ArchiveReaders> readers,
                 std::unique_ptr<SqliteDatabase> checkpoints);
    void WriteEnded(int result, int systemError);

    std::u16string path_;
    // let go last, once everything is in the file
    StoreLock lock_;
    std::unique_ptr<SqliteDatabase> database_;
    std::unique_ptr<StoreCheckpoints> checkpoints_;
    std::unique_ptr<ArchiveReaders> readers_;
    std::unique_ptr<QueueTable> queue_;
    std::unique_ptr<ArchiveTable> archive_;
    std::unique_ptr<OptionsTable> options_;
    std::mutex faultMutex_;
    StoreFault lastWriteFault_ = StoreFault::kNone;
    bool faultTold_ = false;
    std::function<void(StoreFault)> faultListener_;
};
