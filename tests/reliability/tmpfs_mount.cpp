/*
 * Mounts a size-limited tmpfs over a folder, detaches it on destruction if the mount succeeded,
 * and can use up its space through one filler file.
 */
#include "reliability/tmpfs_mount.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

TmpfsMount::TmpfsMount(const std::string& folder, const std::string& size) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + size;
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) {
        error_ = std::strerror(errno);
    }
}

TmpfsMount::~TmpfsMount() {
    if (mounted_) {
        // MNT_DETACH takes the mount out of the tree at once even while files in it are open; a
        // plain unmount would fail with EBUSY.
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

void TmpfsMount::Fill() const {
    const int fd =
        open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string block(4096, 'f');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
    }
    // the last pages a full block does not fit in
    while (fd >= 0 && write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}
