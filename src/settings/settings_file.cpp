/*
 * Loads the settings file into the shared record and saves the record back. A load reads into a
 * block of its own and copies it over under the record's lock; a save writes a temporary file and
 * renames it over the old one. The two are tied by the record's FileState: after a load that found
 * the file unreadable, saves are refused until a later load clears the mark, so a file that could
 * not be read is not overwritten with other values. The same state lets each kind of failure ask
 * for the user's attention once.
 */
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"
#include "settings/write_whole.h"

namespace {

// 0 after reading up to size bytes or to the end, else the error number of the failed read.
int ReadUpTo(int fd, char* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    while (done < size) {
        // A read may give fewer bytes than asked for, so the loop goes on from done until the
        // buffer is full or a read of 0 marks the end.
        const ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// 0, or the error number of the first step that failed.
int WriteTemporary(int fd, const SettingsBlock& block) {
    int error = 0;
    // Cleared so that an error number left by an earlier call is not taken for this write's.
    errno = 0;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!WriteWhole(fd, std::string_view(reinterpret_cast<const char*>(&block), sizeof block)) ||
        fsync(fd) != 0) {
        // a write that took nothing sets no error number
        error = errno != 0 ? errno : EIO;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// With neither opened nor unreadable set there is no settings file to speak of, which LoadSettings
// reports as NoFile.
struct ReadOutcome {
    bool opened = false;
    bool unreadable = false;  // the entry is there, is no folder, and yet cannot be read
    int error = 0;
    std::size_t length = 0;
};

ReadOutcome ReadFile(const std::string& path, SettingsBlock& file) {
    ReadOutcome outcome;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOENT and ENOTDIR mean that there is no such file. Another error, such as EACCES, marks
        // it unreadable and so blocks saving.
        outcome.unreadable = errno != ENOENT && errno != ENOTDIR;
        outcome.error = errno;
        return outcome;
    }
    struct stat status {};
    // Opening a folder for reading succeeds, so it has to be told apart here.
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        return outcome;
    }
    outcome.error = ReadUpTo(fd, reinterpret_cast<char*>(&file), sizeof file, outcome.length);
    close(fd);
    outcome.unreadable = outcome.error != 0;
    outcome.opened = !outcome.unreadable;
    return outcome;
}

// The block under a temporary name, then renamed over path: 0, or the error number.
int ReplaceFile(const std::string& path, const SettingsBlock& block) {
    std::string temporary = SettingsTemporaryTemplate(path);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = WriteTemporary(fd, block);
    // The rename replaces the old file in one step: whoever opens path gets the old block or the
    // new one, whole. On failure the old file stays and the temporary is removed.
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
        return error;
    }
    SyncFolder(path.substr(0, path.rfind('/')));
    return 0;
}

}  // namespace

std::u16string SettingsFilePath(Settings& settings) {
    return DataFolder(settings) + u"/vantrel.cfg";
}

SettingsFileResult LoadSettings(Settings& settings) {
    SettingsFileResult result{SettingsFileResult::Outcome::Done, SettingsFilePath(settings)};
    Settings::FileState state = settings.fileState();
    SettingsBlock file;
    const ReadOutcome read = ReadFile(FileSystemPath(result.path), file);
    state.unreadable = read.unreadable;
    if (read.unreadable) {
        result.outcome = SettingsFileResult::Outcome::Unreadable;
        result.error = state.unreadableError = read.error;
        result.tellUser = !state.unreadableTold;
        state.unreadableTold = true;
    } else if (!read.opened) {
        result.outcome = SettingsFileResult::Outcome::NoFile;
    } else {
        settings.update([&](SettingsBlock& block) {
            // Only the bytes read are copied, so a short file leaves the remaining fields as they
            // were: with 4304 bytes, timeoutSeconds and reserved keep their values.
            std::memcpy(&block, &file, read.length);
            // Numbers from the file may be out of range: 0 threads become 1 and 99 become 15, and
            // a time-out of 5 seconds becomes 10.
            block.threadCount = std::clamp(block.threadCount, kMinThreadCount, kMaxThreadCount);
            block.timeoutSeconds =
                std::clamp(block.timeoutSeconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
        });
    }
    // The state was changed in a copy; storing it is what makes SaveSettings see the result of
    // this load.
    settings.setFileState(state);
    return result;
}

SettingsFileResult SaveSettings(Settings& settings) {
    SettingsFileResult result{SettingsFileResult::Outcome::Done, SettingsFilePath(settings)};
    Settings::FileState state = settings.fileState();
    if (state.unreadable) {
        result.outcome = SettingsFileResult::Outcome::Refused;
        result.error = state.unreadableError;
        return result;
    }
    // block() returns a copy, so the record's lock is not held during the slow disk work.
    const int error = ReplaceFile(FileSystemPath(result.path), settings.block());
    if (error != 0) {
        result.outcome = SettingsFileResult::Outcome::Failed;
        result.error = error;
        result.tellUser = !state.saveFailureTold;
        state.saveFailureTold = true;
        settings.setFileState(state);
    }
    return result;
}
