/*
 * Runs a test body without root's rights and reports whether that was possible and what the body
 * answered. For a root caller the parent gives the paths away, then forks; the child's exit status
 * is all that comes back, so memory the body changes there is lost.
 */
#include "support/normal_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;

// lchown and symlink_status act on a link itself, so a link's target keeps its owner and is not
// walked.
bool HandOver(const std::filesystem::path& path) {
    std::error_code error;
    if (lchown(path.c_str(), kNobody, kNobody) != 0) {
        return false;
    }
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(path, error)) {
            if (lchown(item.path().c_str(), kNobody, kNobody) != 0) {
                return false;
            }
        }
    }
    return !error;
}

// The user id goes last: without root's id the groups could no longer be changed.
bool DropToNobody() {
    return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
           setresuid(kNobody, kNobody, kNobody) == 0;
}

}  // namespace

NormalUserRun RunAsNormalUser(const std::vector<std::filesystem::path>& owned,
                              const std::function<bool()>& body) {
    if (geteuid() != 0) {
        return {true, body(), {}};
    }
    for (const auto& path : owned) {
        if (!HandOver(path)) {
            return {false, false,
                    "cannot hand " + path.string() + " to nobody: " + std::strerror(errno)};
        }
    }
    const pid_t child = fork();
    if (child < 0) {
        return {false, false, std::string("cannot fork: ") + std::strerror(errno)};
    }
    if (child == 0) {
        // _exit: the child must not run the rest of the parent's tests or its exit handlers
        if (!DropToNobody()) {
            _exit(kCannotDrop);
        }
        const bool succeeded = body();
        // _exit does not flush stdio, so buffered output of the body would be lost.
        std::fflush(nullptr);
        _exit(succeeded ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        return {false, false, "cannot drop root's ids to nobody's"};
    }
    return {true, WIFEXITED(status) && WEXITSTATUS(status) == 0, {}};
}
