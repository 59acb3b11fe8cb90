#include "download/picture_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "download/picture_temporaries.h"
#include "settings/ensure_folder.h"
#include "settings/file_system_path.h"
#include "settings/write_whole.h"

namespace {

// 64 blocks of 1 KiB per write: few system calls, little memory per transfer
constexpr std::size_t kWriteBytes = std::size_t{64} << 10;

// Relaxed access is enough, since no other data is published through this flag.
std::atomic<bool> forceNamedTemporaries{false};

// Linking a descriptor itself saves the walk through /proc, but the kernel may refuse it (it
// asks for CAP_DAC_READ_SEARCH); once refused where /proc then served, /proc alone is used, so a
// process without the right pays for the refusal once.
std::atomic<bool> linkDescriptors{true};

int LinkFile(int fd, const char* target) {
    if (linkDescriptors.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", AT_FDCWD, target, AT_EMPTY_PATH) == 0) {
            return 0;
        }
        if (errno == EEXIST) {
            return -1;
        }
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int result = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target, AT_SYMLINK_FOLLOW);
    if (result == 0) {
        linkDescriptors.store(false, std::memory_order_relaxed);
    }
    return result;
}

// Gives the written, still unnamed file of fd the name target: a new name takes one directory
// operation; an existing file is replaced through a temporary name.
bool LinkInto(int fd, const std::string& folder, const std::string& target) {
    if (LinkFile(fd, target.c_str()) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    const std::string temporary = PictureTemporaryPath(folder);
    if (LinkFile(fd, temporary.c_str()) != 0) {
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Accepts direct children only, given a folder with its final "/": "/p/" takes "/p/a.jpg" but
// neither "/p/" itself nor "/p/x/a.jpg".
bool InFolder(const std::string& target, const std::string& folder) {
    return target.size() > folder.size() && target.starts_with(folder) &&
           target.find('/', folder.size()) == std::string::npos;
}

}  // namespace

void ForceNamedPictureTemporariesForTesting(bool force) {
    forceNamedTemporaries.store(force, std::memory_order_relaxed);
}

PictureFile::PictureFile(const std::u16string& folder, MissingFolder missing)
    : folder_(FileSystemPath(folder)), missing_(missing) {
    if (!folder_.empty() && folder_.back() != '/') {
        folder_ += '/';
    }
}

PictureFile::~PictureFile() {
    Discard();
}

void PictureFile::Prepare() {
    if (fd_ < 0 && !failed_) {
        Open();
    }
}

bool PictureFile::Begin() {
    if (fd_ < 0) {
        return Open();
    }
    if (size_ == 0 && !failed_) {
        return true;  // nothing written since the file was opened or last emptied
    }
    pending_.clear();
    size_ = 0;
    failed_ = ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0;
    return !failed_ || Fail(folder_);
}

bool PictureFile::Open() {
    if (folder_.empty() || failed_) {
        return false;
    }
    RemoveStalePictureTemporaries(folder_);
    fd_ = OpenInFolder();
    if (fd_ < 0 && errno == ENOENT && missing_ == MissingFolder::Made &&
        EnsureFolder(PathText(folder_))) {
        fd_ = OpenInFolder();
    }
    if (fd_ < 0) {
        failed_ = true;
        return Fail(folder_);
    }
    pending_.reserve(kWriteBytes);
    return true;
}

int PictureFile::OpenInFolder() {
    int fd = -1;
    if (!forceNamedTemporaries.load(std::memory_order_relaxed)) {
        fd = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        temporary_ = PictureTemporaryPath(folder_);
        fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            temporary_.clear();
            errno = error;
        }
    }
    return fd;
}

bool PictureFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    size_ += static_cast<std::int64_t>(bytes.size());
    // what would outgrow the buffer goes out first, so the buffer is never copied to a larger one
    if (pending_.size() + bytes.size() > kWriteBytes && !Flush()) {
        return false;
    }
    if (bytes.size() >= kWriteBytes) {
        failed_ = !WriteWhole(fd_, bytes);
        return !failed_ || Fail(folder_);
    }
    pending_.append(bytes);
    return true;
}

bool PictureFile::Flush() {
    if (!failed_ && !WriteWhole(fd_, pending_)) {
        failed_ = true;
        Fail(folder_);
    }
    pending_.clear();
    return !failed_;
}

bool PictureFile::Commit(const std::u16string& path) {
    const std::string target = FileSystemPath(path);
    if (fd_ < 0 || !InFolder(target, folder_) || !Flush()) {
        if (!failed_) {
            errno = 0;
            Fail(target);
        }
        Discard();
        return false;
    }
    bool named = false;
    if (temporary_.empty()) {
        named = LinkInto(fd_, folder_, target);
    }
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!temporary_.empty()) {
        named = closed && rename(temporary_.c_str(), target.c_str()) == 0;
    }
    if (!named || !closed) {
        Fail(target);
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

bool PictureFile::Fail(std::string place) {
    error_ = errno;
    failedPlace_ = std::move(place);
    return false;
}

FailureReason PictureFile::Failure() const {
    FailureReason reason;
    reason.kind = error_ == ENOSPC || error_ == EDQUOT ? TransferFailure::NoSpace
                                                       : TransferFailure::CannotWrite;
    reason.detail = failedPlace_;
    if (reason.detail.size() > 1 && reason.detail.back() == '/') {
        reason.detail.pop_back();  // a folder, named as a user writes it
    }
    return reason;
}

void PictureFile::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}
