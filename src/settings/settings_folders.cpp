/*
 * Finds the folders the program keeps its files in. Each path starts from an XDG variable or,
 * failing that, from the home folder, and ends with the program's base name. That name lives in
 * one static behind BaseName, which ShareProgramFolders overwrites, so a folder computed earlier
 * keeps the old name. DataFolder and the default download folder are created on the way; the other
 * two are only named.
 */
#include "settings/settings_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "settings/ensure_folder.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"

namespace {

constexpr std::size_t kPasswdBufferSize = 16384;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// An empty HOME counts as unset, and the user's password entry is asked instead. With neither, the
// result is empty.
std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty()) {
        // the reentrant form: the folders may first be asked for on any thread
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(kPasswdBufferSize);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr) {
            // The entry's strings lie inside buffer, so the folder is copied out before buffer
            // goes.
            home = found->pw_dir;
        }
    }
    return home;
}

std::string ConfigHome() {
    // Relative values are invalid by the XDG rules and are ignored.
    const std::string configured = Environment("XDG_CONFIG_HOME");
    // An unset variable reads as empty, fails the same test as a relative one and takes the same
    // default.
    return configured.starts_with('/') ? configured : HomeFolder() + "/.config";
}

std::string DataHome() {
    const std::string configured = Environment("XDG_DATA_HOME");
    return configured.starts_with('/') ? configured : HomeFolder() + "/.local/share";
}

std::string StateHome() {
    const std::string configured = Environment("XDG_STATE_HOME");
    return configured.starts_with('/') ? configured : HomeFolder() + "/.local/state";
}

// The documents entry of the user-dirs.dirs file: XDG_DOCUMENTS_DIR="$HOME/..." or "/...".
std::string DocumentsFromUserDirs() {
    std::ifstream file(ConfigHome() + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        if (!line.starts_with(key) || !line.ends_with('"')) {
            continue;
        }
        // Takes what stands between the quotes: XDG_DOCUMENTS_DIR="$HOME/Docs" has 30 characters,
        // the key 19, which leaves 30 - 19 - 1 = 10 for $HOME/Docs.
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME")) {
            value.replace(0, 5, HomeFolder());
        }
        // The first matching line decides; a relative value gives empty, and DocumentsFolder then
        // falls back to Documents under the home folder.
        return value.starts_with('/') ? value : std::string();
    }
    return {};
}

std::string DocumentsFolder() {
    std::string documents = Environment("XDG_DOCUMENTS_DIR");
    if (documents.empty()) {
        documents = DocumentsFromUserDirs();
    }
    return documents.empty() ? HomeFolder() + "/Documents" : documents;
}

std::u16string ProgramPath() {
    char path[PATH_MAX];
    // readlink adds no NUL, so the text is bounded by the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? PathText(std::string_view(path, static_cast<std::size_t>(length)))
                      : std::u16string();
}

std::u16string& BaseName() {
    static std::u16string name = ProgramBaseNameOf(ProgramPath());
    return name;
}

}  // namespace

std::u16string ProgramBaseName() {
    return BaseName();
}

void ShareProgramFolders(std::u16string name) {
    BaseName() = std::move(name);
}

std::u16string ProgramBaseNameOf(std::u16string_view programPath) {
    std::size_t end = programPath.size();
    // Walks backwards, so the last "." met before the separator is the name's first:
    // "/opt/tool.v2.bin" moves end from 12 to 9 and gives "tool".
    for (std::size_t i = programPath.size(); i-- > 0;) {
        if (programPath[i] == u'.') {
            end = i;
        } else if (programPath[i] == u'/' && i + 1 < programPath.size()) {
            return std::u16string(programPath.substr(i + 1, end - (i + 1)));
        }
    }
    return {};
}

std::u16string DataFolder(Settings& settings) {
    return settings.dataFolder([] {
        std::u16string folder = PathText(ConfigHome()) + u"/" + ProgramBaseName();
        EnsureFolder(folder);
        return folder;
    });
}

std::u16string UserDataFolder() {
    return PathText(DataHome()) + u"/" + ProgramBaseName();
}

std::u16string DownloadFolder(Settings& settings) {
    std::u16string folder = settings.storedDownloadFolder();
    if (folder.empty()) {
        folder = PathText(DocumentsFolder()) + u"/" + ProgramBaseName();
        EnsureFolder(folder);
    }
    return folder;
}

std::u16string StateFolder() {
    return PathText(StateHome()) + u"/" + ProgramBaseName();
}
