#include "store/vantrel_store.h"

#include <sqlite3.h>

#include <filesystem>

#include "settings/file_system_path.h"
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
    return Open(path, StoreLock());
}

VantrelStore::Opened VantrelStore::Open(const std::u16string& path, StoreLock lock) {
    StoreFileOpened file = OpenStoreFile(path);
    Opened opened{nullptr, file.fault, std::move(file.movedAside)};
    if (!file.database) {
        return opened;
    }
    std::unique_ptr<ArchiveReaders> readers = ArchiveReaders::Open(path);
    std::unique_ptr<SqliteDatabase> checkpoints;
    if (readers && OpenCheckpointConnection(path, checkpoints)) {
        opened.store.reset(new VantrelStore(path, std::move(lock), std::move(file.database),
                                            std::move(readers), std::move(checkpoints)));
    } else {
        opened.fault = StoreFault::kCannotOpen;
    }
    return opened;
}

VantrelStore::VantrelStore(std::u16string path, StoreLock lock,
                           std::unique_ptr<SqliteDatabase> database,
                           std::unique_ptr<ArchiveReaders> readers,
                           std::unique_ptr<SqliteDatabase> checkpoints)
    : path_(std::move(path)),
      lock_(std::move(lock)),
      database_(std::move(database)),
      checkpoints_(std::make_unique<StoreCheckpoints>(*database_, std::move(checkpoints))),
      readers_(std::move(readers)),
      queue_(std::make_unique<QueueTable>(*database_)),
      archive_(std::make_unique<ArchiveTable>(*database_)),
      options_(std::make_unique<OptionsTable>(*database_)) {}

VantrelStore::~VantrelStore() {
    // the other connections go first: a truncating checkpoint waits for every reader
    checkpoints_.reset();
    readers_.reset();
    // another process still reading or writing keeps the log: the close never waits for it
    sqlite3_busy_timeout(database_->Handle(), 0);
    database_->CheckpointTruncating();
}

StoreOptions VantrelStore::LoadOptions() {
    auto lock = database_->Lock();
    return options_->Load();
}

bool VantrelStore::SaveOptions(const StoreOptions& options) {
    auto lock = database_->Lock();
    // Declared after the lock, so it is destroyed before it: a rollback still runs with the lock
    // held.
    SqliteTransaction transaction(*database_);
    return transaction.Began() && options_->Save(options) && transaction.Commit();
}

void VantrelStore::ReadQueue(const std::function<void(StoredEntry&&)>& visit) {
    // Held while visit runs. The mutex is not recursive, so visit must not call back into an
    // operation that locks, such as Write or LoadOptions.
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
    // a lock another program held past one wait is likely held still: each batch of a run would
    // wait it out again, and the workers waiting for their entries with it
    database_->WaitWhenBusy(LastWriteFault() != StoreFault::kLocked);
    SqliteTransaction transaction(*database_);
    // caught up inside the transaction, which no other writer shares: a picture fetched again is
    // found by the keys, with every record another connection wrote before, and never doubled
    const ArchiveKeys* keys = !transaction.Began() || batch.fetched.empty()
                                  ? nullptr
                                  : &readers_->KeysCaughtUp(*database_);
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
    // read before the rollback, which answers for itself
    const int failure = !written                ? database_->LastResult()
                        : !transaction.Commit() ? transaction.CommitResult()
                                                : SQLITE_OK;
    if (failure == SQLITE_OK) {
        readers_->Refresh(*database_);
    }
    WriteEnded(failure, failure == SQLITE_OK ? 0 : database_->SystemError());
    return failure == SQLITE_OK;
}

void VantrelStore::WriteEnded(int result, int systemError) {
    const bool written = result == SQLITE_OK;
    std::function<void(StoreFault)> tell;
    StoreFault fault = StoreFault::kNone;
    {
        std::lock_guard lock(faultMutex_);
        lastWriteFault_ = written ? StoreFault::kNone : FaultOf(result, systemError);
        if (lastWriteFault_ == StoreFault::kInputOutput && systemError == 0 &&
            NoRoomToGrow(std::filesystem::path(FileSystemPath(path_)).parent_path())) {
            lastWriteFault_ = StoreFault::kDiskFull;
        }
        if (!written && !faultTold_) {
            faultTold_ = true;
            tell = faultListener_;
            fault = lastWriteFault_;
        }
    }
    if (tell) {
        tell(fault);
    }
}

StoreFault VantrelStore::LastWriteFault() {
    std::lock_guard lock(faultMutex_);
    return lastWriteFault_;
}

void VantrelStore::SetFaultListener(std::function<void(StoreFault)> listener) {
    std::lock_guard lock(faultMutex_);
    faultListener_ = std::move(listener);
}

std::optional<ArchiveRecord> VantrelStore::FindInArchive(std::u16string_view pictureUrl) {
    return readers_->Find(pictureUrl);
}

std::string VantrelStore::IntegrityCheck() {
    auto lock = database_->Lock();
    return database_->QueryText("PRAGMA integrity_check");
}
