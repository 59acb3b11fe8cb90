#include "cli/window_settings.h"

#include "cli/console.h"
#include "net/web_client.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"

namespace {

// The window's executable; its name picks the data and download folders.
constexpr const char16_t* kWindowProgram = u"vantrel";

}  // namespace

void LoadWindowSettings() {
    // The program name picks the folders, so it is given before any settings are read.
    ShareProgramFolders(kWindowProgram);
    RemoveStaleSettingsTemporaries(GetSettings());
    LoadSettings(GetSettings());
}

void ApplyRunOverrides(const RunOverrides& overrides) {
    Settings& settings = GetSettings();
    // Each test asks whether a value was given, not what it is, so an override that is absent
    // leaves the loaded setting alone.
    if (overrides.folder) {
        settings.setDownloadFolder(*overrides.folder);
    }
    if (overrides.threads) {
        settings.setThreadCount(*overrides.threads);
    }
    if (overrides.timeoutSeconds) {
        settings.setTimeoutSeconds(*overrides.timeoutSeconds);
    }
    if (overrides.prefix) {
        settings.setNamePrefix(*overrides.prefix);
    }
    if (overrides.suffix) {
        settings.setNameSuffix(*overrides.suffix);
    }
    if (overrides.nameMode) {
        settings.setNameMode(*overrides.nameMode);
    }
}

StoreOptions WithRunOverrides(StoreOptions options, const RunOverrides& overrides) {
    if (overrides.retries) {
        options.retries = *overrides.retries;
    }
    if (overrides.requestsPerSecond) {
        options.requestsPerSecond = *overrides.requestsPerSecond;
    }
    if (overrides.kilobytesPerSecond) {
        options.kilobytesPerSecond = *overrides.kilobytesPerSecond;
    }
    if (overrides.noSkip) {
        options.skipFetched = false;
    }
    NetworkOptions& network = options.network;
    network.forumUrl = overrides.forumUrl.value_or(network.forumUrl);
    network.imageUrl = overrides.imageUrl.value_or(network.imageUrl);
    network.proxyUrl = overrides.proxyUrl.value_or(network.proxyUrl);
    network.caCertFile = overrides.caCertFile.value_or(network.caCertFile);
    if (overrides.reuseConnections) {
        network.reuseConnections = overrides.reuseConnections;
    }
    if (overrides.writeInfo) {
        options.writeInfo = true;
    }
    return options;
}

UserStore OpenWindowStore(StoreLock::Waiting waiting) {
    return OpenUserStore(DataFolder(GetSettings()), UserDataFolder(), waiting);
}

void ApplySiteTimeouts(WebClient& client) {
    client.SetTimeouts(GetSettings().timeoutSeconds() * 1000);
}
