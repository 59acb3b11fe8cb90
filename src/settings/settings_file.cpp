#include "settings/settings_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"

namespace {

std::size_t ReadUpTo(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = write(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool WriteTemporary(int fd, const SettingsBlock& block) {
    const bool written =
        WriteAll(fd, reinterpret_cast<const char*>(&block), sizeof block) && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

}  // namespace

std::u16string SettingsFilePath(Settings& settings) {
    return DataFolder(settings) + u"/vantrel.cfg";
}

bool LoadSettings(Settings& settings) {
    const int fd = open(FileSystemPath(SettingsFilePath(settings)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    SettingsBlock file;
    const std::size_t length = ReadUpTo(fd, reinterpret_cast<char*>(&file), sizeof file);
    close(fd);
    settings.update([&](SettingsBlock& block) {
        std::memcpy(&block, &file, length);
        block.threadCount = std::clamp(block.threadCount, kMinThreadCount, kMaxThreadCount);
        block.timeoutSeconds =
            std::clamp(block.timeoutSeconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
    });
    return true;
}

bool SaveSettings(Settings& settings) {
    const std::string path = FileSystemPath(SettingsFilePath(settings));
    std::string temporary = SettingsTemporaryTemplate(path);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!WriteTemporary(fd, settings.block()) || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(path.substr(0, path.rfind('/')));
    return true;
}
