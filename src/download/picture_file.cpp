#include "download/picture_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "settings/file_system_path.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TemporaryPath(const std::string& path) {
    static std::atomic<std::uint64_t> counter{0};
    return FolderOf(path) + ".vantrel-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1, std::memory_order_relaxed)) + ".part";
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Gives the written, still unnamed file of fd the name target: a new name takes one directory
// operation; an existing file is replaced through a temporary name.
bool LinkInto(int fd, const std::string& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    const std::string temporary = TemporaryPath(target);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Writes into an unnamed file in the target's folder (nothing to clean up after a crash), then
// links it into place; -1 when the file system has no unnamed files.
int WriteUnnamed(const std::string& target, std::string_view bytes) {
    const std::string folder = FolderOf(target);
    const int fd =
        open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    const bool saved = WriteAll(fd, bytes) && LinkInto(fd, target);
    const bool closed = close(fd) == 0;
    return saved && closed ? 1 : 0;
}

bool WriteNamedThenRename(const std::string& target, std::string_view bytes) {
    const std::string temporary = TemporaryPath(target);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WritePictureFile(const std::u16string& path, std::string_view bytes) {
    const std::string target = FileSystemPath(path);
    if (target.empty() || target.back() == '/') {
        return false;
    }
    const int unnamed = WriteUnnamed(target, bytes);
    if (unnamed >= 0) {
        return unnamed == 1;
    }
    return WriteNamedThenRename(target, bytes);
}
