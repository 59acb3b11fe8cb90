/*
 * Fills the process-wide settings record from the window's file and lays one run's values over it.
 * LoadWindowSettings has to come first, then ApplyRunOverrides; ApplySiteTimeouts reads whatever
 * the record holds when it is called. Store options stay outside that record: WithRunOverrides
 * changes its own copy and returns it.
 */
#include "cli/window_settings.h"

#include "net/http_client.h"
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
    // This override can only switch skipping off; without it the stored choice stands.
    if (overrides.noSkip) {
        options.skipFetched = false;
    }
    return options;
}

void ApplySiteTimeouts(HttpClient& client) {
    // Settings hold seconds and the socket takes milliseconds, so 30 becomes 30000. Connecting,
    // reading and writing each get the full limit, not a share of it.
    const int milliseconds = GetSettings().timeoutSeconds() * 1000;
    client.Socket().SetConnectTimeout(milliseconds);
    client.Socket().SetReadTimeout(milliseconds);
    client.Socket().SetWriteTimeout(milliseconds);
}
