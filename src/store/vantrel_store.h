#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/archive_record.h"
#include "store/store_batch.h"
#include "store/store_options.h"
#include "store/stored_entry.h"

class SqliteDatabase;
class QueueTable;
class ArchiveTable;
class ArchiveReaders;
class StoreCheckpoints;
class OptionsTable;

// The database beside the settings file: the lasting queue, the archive of pictures fetched and
// the options. Every operation may be called from any thread; they take turns.
class VantrelStore {
public:
    struct Opened {
        // null when not even a fresh database could be made (an unwritable data folder)
        std::unique_ptr<VantrelStore> store;
        // where a database that could not be opened or was corrupt was moved; empty when none was
        std::u16string movedAside;
    };

    // data folder + "/vantrel.db"
    static std::u16string PathIn(const std::u16string& dataFolder);
    static Opened Open(const std::u16string& path);
    VantrelStore(const VantrelStore&) = delete;
    VantrelStore& operator=(const VantrelStore&) = delete;
    ~VantrelStore();

    StoreOptions LoadOptions();
    bool SaveOptions(const StoreOptions& options);

    // Hands every stored entry to visit in sequence order, one at a time.
    void ReadQueue(const std::function<void(StoredEntry&&)>& visit);
    std::vector<StoredEntry> LoadQueue();
    // All of the batch or, on failure, none of it.
    bool Write(const StoreBatch& batch);

    std::optional<ArchiveRecord> FindInArchive(std::u16string_view pictureUrl);

    // SQLite's own check of the whole file: "ok" when sound.
    std::string IntegrityCheck();

private:
    VantrelStore(std::unique_ptr<SqliteDatabase> database, std::unique_ptr<ArchiveReaders> readers,
                 std::unique_ptr<SqliteDatabase> checkpoints);

    std::unique_ptr<SqliteDatabase> database_;
    std::unique_ptr<StoreCheckpoints> checkpoints_;
    std::unique_ptr<ArchiveReaders> readers_;
    std::unique_ptr<QueueTable> queue_;
    std::unique_ptr<ArchiveTable> archive_;
    std::unique_ptr<OptionsTable> options_;
};
