/*
 * Deletes leftover files from one folder, asking the caller's predicate about each name. The two
 * owner helpers serve such predicates: one takes the process id out of a name, the other asks the
 * system whether that process has ended.
 */
#include "settings/stale_temporaries.h"

#include <cerrno>
#include <csignal>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace stale_temporaries {
namespace {

// Owns the directory stream; a copy would close it a second time.
class Folder {
public:
    explicit Folder(const std::string& path) : dir_(opendir(path.c_str())) {}
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (dir_ != nullptr) {
            closedir(dir_);
        }
    }
    DIR* Get() const { return dir_; }

private:
    DIR* dir_;
};

}  // namespace

std::optional<pid_t> OwnerAfter(std::string_view name, std::string_view prefix, char separator) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    long long pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
        pid = pid * 10 + (name[digits] - '0');
        // Testing after each digit stops a long run of digits before it can overflow the wide
        // type.
        if (pid > std::numeric_limits<pid_t>::max()) {
            return std::nullopt;
        }
    }
    // Zero is no owner, because kill would take it as the caller's own process group.
    if (digits == 0 || digits == name.size() || name[digits] != separator || pid == 0) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only checks that the process exists. An id reused by another
// process counts as running, so the file stays.
bool OwnerEnded(std::optional<pid_t> owner) {
    // EPERM: it runs, under another user
    return owner && kill(*owner, 0) != 0 && errno == ESRCH;
}

std::size_t Remove(const std::string& folder,
                   const std::function<bool(std::string_view name)>& isStale) {
    const Folder dir(folder);
    if (dir.Get() == nullptr) {
        return 0;
    }
    const int dirFd = dirfd(dir.Get());
    std::size_t removed = 0;
    while (const dirent* entry = readdir(dir.Get())) {
        // A file that cannot be removed is not counted, and the scan goes on.
        if (isStale(entry->d_name) && unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace stale_temporaries
