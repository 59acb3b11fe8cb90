#include "store/store_move.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "settings/file_system_path.h"
#include "store/sqlite_database.h"

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool EmptyOrMissing(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) != 0 ? errno == ENOENT : info.st_size == 0;
}

// The file's whole content in the file itself: the log emptied, nothing left to move beside it.
bool EmptyTheLog(const std::string& path) {
    std::unique_ptr<SqliteDatabase> database;
    if (SqliteDatabase::Open(path, database) != SQLITE_OK ||
        sqlite3_db_readonly(database->Handle(), "main") == 1) {
        return false;
    }
    // a connection finds the log with its first read; a checkpoint before it has nothing to copy
    int result = SQLITE_OK;
    database->QueryInteger("PRAGMA user_version", &result);
    const bool copied = result == SQLITE_OK && database->CheckpointTruncating() == SQLITE_OK;
    database.reset();
    return copied && EmptyOrMissing(path + "-wal");
}

bool Synced(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Across file systems: a whole copy under a passing name, then the final name.
bool CopyWhole(const std::string& from, const std::string& to) {
    const std::string passing = to + ".moving";
    std::error_code error;
    std::filesystem::copy_file(from, passing, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error || !Synced(passing) || std::rename(passing.c_str(), to.c_str()) != 0) {
        std::filesystem::remove(passing, error);
        return false;
    }
    return true;
}

}  // namespace

std::u16string MoveStoreFile(const std::u16string& from, const std::u16string& to) {
    const std::string source = FileSystemPath(from);
    const std::string target = FileSystemPath(to);
    if (Exists(target) || !Exists(source)) {
        return to;
    }
    if (!EmptyTheLog(source)) {
        return from;
    }
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        if (errno != EXDEV || !CopyWhole(source, target)) {
            return from;
        }
        std::remove(source.c_str());
    }
    // empty now: the log was copied back and truncated
    for (const char* companion : {"-wal", "-shm"}) {
        std::remove((source + companion).c_str());
    }
    return to;
}
