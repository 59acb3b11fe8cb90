/*
 * Makes folders level by level and judges whether files could be saved under a path. Both tasks
 * first bring the path to single "/" separators. EnsureFolder calls itself on the parent before
 * making its own level, while CheckFolderForFiles climbs from the path towards the root until it
 * meets something that exists, and tests that with a probe file.
 */
#include "settings/ensure_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "settings/file_system_path.h"

namespace {

// Turns "a\b//c" into "a/b/c": the separator is kept and the one right after it skipped.
std::u16string Normalised(std::u16string_view path) {
    std::u16string slashes(path);
    std::replace(slashes.begin(), slashes.end(), u'\\', u'/');
    std::u16string single;
    for (std::size_t i = 0; i < slashes.size(); ++i) {
        single.push_back(slashes[i]);
        if (slashes[i] == u'/' && i + 1 < slashes.size() && slashes[i + 1] == u'/') {
            ++i;
        }
    }
    return single;
}

// Tried rather than judged by the mode bits: a read-only mount, an access list or the
// administrator's rights all show in the attempt.
bool CanMakeFileIn(const std::string& folder) {
    // mkstemp overwrites the X's with a name not yet in use, so no existing file is touched and
    // the unlink below removes just the probe.
    std::string probe = folder + "/.vantrel-probe-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".", so repeated calls end at "/" or ".", where
// the climb stops.
std::u16string ParentOf(const std::u16string& folder) {
    const std::size_t lastSeparator = folder.rfind(u'/');
    if (lastSeparator == std::u16string::npos) {
        return u".";
    }
    return lastSeparator == 0 ? u"/" : folder.substr(0, lastSeparator);
}

}  // namespace

bool EnsureFolder(std::u16string_view path) {
    const std::u16string folder = Normalised(path);
    // The empty path ends the recursion: "/a/b" asks for "/a", which, if missing, asks for "".
    if (folder.empty() || FolderExists(folder)) {
        return true;
    }
    const std::size_t lastSeparator = folder.rfind(u'/');
    const std::u16string parent =
        lastSeparator == std::u16string::npos ? std::u16string() : folder.substr(0, lastSeparator);
    if (!EnsureFolder(parent)) {
        return false;
    }
    // Another thread may have made the same folder in the meantime, and a path ending in a
    // separator names a level that was just made: either way the folder now exists.
    return mkdir(FileSystemPath(folder).c_str(), 0777) == 0 ||
           (errno == EEXIST && FolderExists(folder));
}

bool FolderExists(std::u16string_view path) {
    struct stat status {};
    return stat(FileSystemPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FolderFitness CheckFolderForFiles(std::u16string_view path) {
    std::u16string folder = Normalised(path);
    if (folder.empty()) {
        return FolderFitness::Usable;
    }
    // Tells whether the level being tested is the path itself or one above it, since the same
    // obstacle is reported differently for each.
    bool missing = false;
    for (;;) {
        // Without this "a/" would have "a" as its parent, the same level again. A lone "/" is
        // kept.
        while (folder.size() > 1 && folder.back() == u'/') {
            folder.pop_back();
        }
        struct stat status {};
        if (stat(FileSystemPath(folder).c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                return missing ? FolderFitness::CannotBeMade : FolderFitness::NotAFolder;
            }
            if (CanMakeFileIn(FileSystemPath(folder))) {
                return FolderFitness::Usable;
            }
            return missing ? FolderFitness::CannotBeMade : FolderFitness::NotWritable;
        }
        // Only a missing entry is a reason to climb. With a file at "/f", the path "/f/x" fails
        // with ENOTDIR and cannot be made.
        if (errno != ENOENT || folder == u"/" || folder == u".") {
            return FolderFitness::CannotBeMade;
        }
        missing = true;
        folder = ParentOf(folder);
    }
}
