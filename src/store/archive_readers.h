#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/archive_record.h"

class ArchiveTable;
class SqliteDatabase;

// Archive look-ups on connections of their own, so workers look up side by side and beside a
// batch being written. Each connection keeps its read transaction open between look-ups:
// beginning one costs system calls (the log's shared lock, the file's size) that outweigh the
// look-up itself.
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
    // Called after a batch is written: every later look-up sees it.
    void Refresh();

private:
    struct Reader;

    ArchiveReaders() = default;

    std::vector<std::unique_ptr<Reader>> readers_;
    std::atomic<unsigned> next_{0};
};
