// LoadSettings on an arbitrary settings file, then every field read back: slots without a NUL,
// invalid GBK and out-of-range numbers included.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "download/download_settings.h"
#include "fuzz_input.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "settings/settings_folders.h"

namespace {

std::string g_folder;
// Set once by the initializer, then rewritten with each input.
std::string g_settingsFile;

// libFuzzer ends a run with exit(): the folder goes with the process, not with a destructor
void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/vantrel-settings-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::abort();
    }
    g_folder = folder;
    std::atexit(RemoveFolder);
    setenv("XDG_CONFIG_HOME", folder, 1);
    g_settingsFile = FileSystemPath(SettingsFilePath(GetSettings()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The unnamed stream closes at the end of this statement, so the bytes are on file before
    // LoadSettings opens it.
    std::ofstream(g_settingsFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Settings& settings = GetSettings();
    // The settings object is shared between inputs; starting from the default block keeps one
    // input's values out of the next.
    settings.setBlock(DefaultSettingsBlock());
    if (!LoadSettings(settings)) {
        std::abort();
    }
    const int threads = settings.threadCount();
    const int timeout = settings.timeoutSeconds();
    if (threads < kMinThreadCount || threads > kMaxThreadCount || timeout < kMinTimeoutSeconds ||
        timeout > kMaxTimeoutSeconds) {
        std::abort();
    }
    // The results are dropped: reading the fields is itself the test.
    settings.storedDownloadFolder();
    settings.folderHistory();
    settings.barHistory();
    CurrentNamingRules();
    const std::u16string folder = settings.storedDownloadFolder();
    // A stored folder that is not empty must be answered unchanged by DownloadFolder.
    if (!folder.empty() && DownloadFolder(settings) != folder) {
        std::abort();
    }
    return 0;
}
