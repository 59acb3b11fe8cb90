#include "store/vantrel_store.h"

#include "store/archive_readers.h"
#include "store/archive_table.h"
#include "store/options_table.h"
#include "store/queue_table.h"
#include "store/sqlite_database.h"
#include "store/store_checkpoints.h"
#include "store/store_file.h"

std::u16string VantrelStore::PathIn(const std::u16string& dataFolder) {
    return dataFolder + u"/vantrel.db";
}

VantrelStore::Opened VantrelStore::Open(const std::u16string& path) {
    StoreFileOpened file = OpenStoreFile(path);
    Opened opened;
    opened.movedAside = std::move(file.movedAside);
    std::unique_ptr<ArchiveReaders> readers;
    std::unique_ptr<SqliteDatabase> checkpoints;
    if (file.database && (readers = ArchiveReaders::Open(path)) &&
        OpenCheckpointConnection(path, checkpoints)) {
        opened.store.reset(
            new VantrelStore(std::move(file.database), std::move(readers), std::move(checkpoints)));
    }
    return opened;
}

VantrelStore::VantrelStore(std::unique_ptr<SqliteDatabase> database,
                           std::unique_ptr<ArchiveReaders> readers,
                           std::unique_ptr<SqliteDatabase> checkpoints)
    : database_(std::move(database)),
      checkpoints_(std::make_unique<StoreCheckpoints>(*database_, std::move(checkpoints))),
      readers_(std::move(readers)),
      queue_(std::make_unique<QueueTable>(*database_)),
      archive_(std::make_unique<ArchiveTable>(*database_)),
      options_(std::make_unique<OptionsTable>(*database_)) {}

VantrelStore::~VantrelStore() = default;

StoreOptions VantrelStore::LoadOptions() {
    auto lock = database_->Lock();
    return options_->Load();
}

bool VantrelStore::SaveOptions(const StoreOptions& options) {
    auto lock = database_->Lock();
    SqliteTransaction transaction(*database_);
    return transaction.Began() && options_->Save(options) && transaction.Commit();
}

void VantrelStore::ReadQueue(const std::function<void(StoredEntry&&)>& visit) {
    auto lock = database_->Lock();
    queue_->ReadAll(visit);
}

std::vector<StoredEntry> VantrelStore::LoadQueue() {
    std::vector<StoredEntry> entries;
    ReadQueue([&entries](StoredEntry&& entry) { entries.push_back(std::move(entry)); });
    return entries;
}

bool VantrelStore::Write(const StoreBatch& batch) {
    if (batch.Empty()) {
        return true;
    }
    auto lock = database_->Lock();
    // a picture fetched again is found by the keys, the newest records another process wrote too
    const ArchiveKeys* keys = batch.fetched.empty() ? nullptr : &readers_->KeysCaughtUp(*database_);
    SqliteTransaction transaction(*database_);
    bool written = transaction.Began() && (!batch.clearQueue || queue_->Clear());
    for (const StoredEntry& entry : batch.added) {
        written = written && queue_->Insert(entry);
    }
    for (const StoredReport& report : batch.reports) {
        written = written && queue_->Update(report);
    }
    for (const ArchiveRecord& record : batch.fetched) {
        written = written && archive_->Record(record, *keys);
    }
    if (!written || !transaction.Commit()) {
        return false;
    }
    readers_->Refresh(*database_);
    return true;
}

std::optional<ArchiveRecord> VantrelStore::FindInArchive(std::u16string_view pictureUrl) {
    return readers_->Find(pictureUrl);
}

std::string VantrelStore::IntegrityCheck() {
    auto lock = database_->Lock();
    return database_->QueryText("PRAGMA integrity_check");
}
