/*
 * Checks a record against the disk; a failed stat, a directory or a different size counts as gone.
 */
#include "store/archive_record.h"

#include <sys/stat.h>

#include "settings/file_system_path.h"

bool StillOnDisk(const ArchiveRecord& record) {
    struct stat info {};
    return stat(FileSystemPath(record.file).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size == record.size;
}
