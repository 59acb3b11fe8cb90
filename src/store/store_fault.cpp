/*
 * Turns SQLite result codes and errno values into a StoreFault. The system's error decides first,
 * and the SQLite code counts only when errno names none of the known causes.
 */
#include "store/store_fault.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace {

StoreFault FaultOfSystemError(int systemError) {
    switch (systemError) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return StoreFault::kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return StoreFault::kReadOnly;
        case EIO:
            return StoreFault::kInputOutput;
        default:
            return StoreFault::kNone;
    }
}

}  // namespace

StoreFault FaultOf(int sqliteResult, int systemError) {
    if (const StoreFault fault = FaultOfSystemError(systemError); fault != StoreFault::kNone) {
        return fault;
    }
    // The low byte is the primary code: SQLITE_IOERR_WRITE, 778, becomes 10, SQLITE_IOERR.
    switch (sqliteResult & 0xff) {
        case SQLITE_FULL:
            return StoreFault::kDiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return StoreFault::kReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreFault::kLocked;
        case SQLITE_IOERR:
            return StoreFault::kInputOutput;
        default:
            return StoreFault::kCannotOpen;
    }
}

bool NoRoomToGrow(const std::string& folder) {
    // a batch needs a few pages of the log
    constexpr unsigned long long kLittleRoom = 1 << 20;
    rlimit limit{};
    // Any finite limit counts, whatever its size.
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        return true;
    }
    struct statvfs disk {};
    // With 4096-byte fragments, 255 free ones are too little and 256, exactly 1 MiB, are enough. A
    // failed statvfs answers false.
    return statvfs(folder.c_str(), &disk) == 0 &&
           static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kLittleRoom;
}
