#include "store/archive_readers.h"

#include <sqlite3.h>

#include <mutex>

#include "settings/file_system_path.h"
#include "store/archive_key.h"
#include "store/archive_table.h"
#include "store/sqlite_database.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// Members are destroyed in reverse order, so archive goes before the database it was built on.
struct ArchiveReaders::Reader {
    std::unique_ptr<SqliteDatabase> database;
    std::unique_ptr<ArchiveTable> archive;
    bool reading = false;
    Clock::time_point readingSince;

    void EndReading() {
        if (reading) {
            // The transaction has only read, so COMMIT just gives up its snapshot.
            database->Execute("COMMIT");
            reading = false;
        }
    }
};

std::unique_ptr<ArchiveReaders> ArchiveReaders::Open(const std::u16string& path) {
    std::unique_ptr<ArchiveReaders> readers(new ArchiveReaders());
    for (int i = 0; i < kConnections; ++i) {
        auto reader = std::make_unique<Reader>();
        if (SqliteDatabase::Open(FileSystemPath(path), reader->database) != SQLITE_OK) {
            // Connections already opened are released along with readers.
            return nullptr;
        }
        // pages are read through a mapping, without a system call each
        reader->database->Execute("PRAGMA mmap_size = 1073741824; PRAGMA cache_size = -8192");
        reader->archive = std::make_unique<ArchiveTable>(*reader->database);
        readers->readers_.push_back(std::move(reader));
    }
    return readers;
}

ArchiveReaders::~ArchiveReaders() {
    for (const auto& reader : readers_) {
        reader->EndReading();
    }
}

std::optional<ArchiveRecord> ArchiveReaders::Find(std::u16string_view pictureUrl) {
    const int64_t key = ArchiveKey(pictureUrl);
    if (keys_.Loaded() && !keys_.OlderThan(kSnapshotAge, Clock::now()) && !keys_.MayHold(key)) {
        return std::nullopt;
    }
    const unsigned first = next_.fetch_add(1, std::memory_order_relaxed);
    Reader* reader = nullptr;
    std::unique_lock<std::mutex> lock;
    for (std::size_t i = 0; i < readers_.size() && !lock.owns_lock(); ++i) {
        reader = readers_[(first + i) % readers_.size()].get();
        lock = reader->database->TryLock();
    }
    if (!lock.owns_lock()) {
        reader = readers_[first % readers_.size()].get();
        lock = reader->database->Lock();
    }
    const Clock::time_point now = Clock::now();
    if (now - reader->readingSince > kSnapshotAge) {
        reader->EndReading();
    }
    if (!reader->reading) {
        // the snapshot is taken by the first look-up's read
        reader->reading = reader->database->Execute("BEGIN") == SQLITE_OK;
        reader->readingSince = now;
    }
    // what another process recorded since is seen as late as its batches are
    if (keys_.OlderThan(kSnapshotAge, now)) {
        keys_.CatchUpUnlessBusy(*reader->database);
    }
    // a key no record holds gives no ids: nothing is read
    return reader->archive->Find(pictureUrl, keys_);
}

const ArchiveKeys& ArchiveReaders::KeysCaughtUp(SqliteDatabase& writer) {
    keys_.CatchUp(writer);
    return keys_;
}

void ArchiveReaders::Refresh(SqliteDatabase& writer) {
    for (const auto& reader : readers_) {
        // Waits for a look-up in progress, as its transaction cannot be ended under it.
        auto lock = reader->database->Lock();
        reader->EndReading();
    }
    // until a look-up first needs them, the keys are not read
    if (keys_.Loaded()) {
        keys_.CatchUp(writer);
    }
}
