#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/archive_keys.h"
#include "store/archive_record.h"

class ArchiveTable;
class SqliteDatabase;

// Archive look-ups on connections of their own, so workers look up side by side and beside a
// batch being written; an address whose key no record has is answered from the keys in memory. Each
// connection keeps its read transaction open between look-ups: beginning one costs system calls
// (the log's shared lock, the file's size) that outweigh the look-up itself.
class ArchiveReaders {
public:
    static constexpr int kConnections = 4;
    // how late a look-up may see a batch another process wrote; this store's are seen at once
    static constexpr std::chrono::milliseconds kSnapshotAge{250};

    // Null when a connection to the prepared database at path cannot be opened.
    static std::unique_ptr<ArchiveReaders> Open(const std::u16string& path);
    ArchiveReaders(const ArchiveReaders&) = delete;
    ArchiveReaders& operator=(const ArchiveReaders&) = delete;
    ~ArchiveReaders();

    std::optional<ArchiveRecord> Find(std::u16string_view pictureUrl);
    // The keys with every record writer shows, read the first time; called holding its lock.
    const ArchiveKeys& KeysCaughtUp(SqliteDatabase& writer);
    // Called after a batch is written, holding writer's lock: every later look-up sees it.
    void Refresh(SqliteDatabase& writer);

private:
    struct Reader;

    ArchiveReaders() = default;

    std::vector<std::unique_ptr<Reader>> readers_;
    ArchiveKeys keys_;
    std::atomic<unsigned> next_{0};
};
