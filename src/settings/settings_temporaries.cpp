/*
 * Names the temporary a save writes and clears away those abandoned by earlier runs. Both jobs
 * rely on the same name pattern, so a change to the template must be matched in the clean-up's
 * predicate. A name with a process id is judged by whether that process has ended, a name without
 * one by its age.
 */
#include "settings/settings_temporaries.h"

#include <chrono>
#include <optional>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "settings/file_system_path.h"
#include "settings/settings_file.h"
#include "settings/stale_temporaries.h"

namespace {

constexpr std::size_t kRandomLength = 6;
// a save takes milliseconds: a temporary without a process id this old is no save in progress
constexpr auto kUnattributedAge = std::chrono::minutes(1);

std::string FileName(const std::string& path) {
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

// Earlier versions named the temporary without the process id.
bool IsOldUnattributed(const std::string& folder, std::string_view name, std::string_view prefix) {
    // With the prefix "vantrel.cfg.", the ending "aB3dE9" passes, while "12.abc" is also six
    // characters long but is turned down for its dot.
    if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix) ||
        name.substr(prefix.size()).find('.') != std::string_view::npos) {
        return false;
    }
    struct stat status {};
    if (stat((folder + std::string(name)).c_str(), &status) != 0) {
        return false;
    }
    const auto modified = std::chrono::system_clock::from_time_t(status.st_mtime);
    return std::chrono::system_clock::now() - modified > kUnattributedAge;
}

}  // namespace

std::string SettingsTemporaryTemplate(const std::string& settingsFile) {
    return settingsFile + "." + std::to_string(getpid()) + ".XXXXXX";
}

void RemoveStaleSettingsTemporaries(Settings& settings) {
    const std::string file = FileSystemPath(SettingsFilePath(settings));
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    const std::string prefix = FileName(file) + ".";
    stale_temporaries::Remove(folder, [&](std::string_view name) {
        const std::optional<pid_t> owner = stale_temporaries::OwnerAfter(name, prefix, '.');
        if (owner) {
            // Exactly six characters must follow the last dot, so "vantrel.cfg.4711.bak" stays
            // even after process 4711 has ended.
            return name.size() == name.rfind('.') + 1 + kRandomLength &&
                   stale_temporaries::OwnerEnded(owner);
        }
        return IsOldUnattributed(folder, name, prefix);
    });
}
