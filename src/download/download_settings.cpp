/*
 * Bridges the engine to the settings object; the five naming values are passed by position, so
 * their order must match what NamingRules expects.
 */
#include "download/download_settings.h"

#include "settings/settings.h"
#include "settings/settings_folders.h"

NamingRules CurrentNamingRules() {
    const Settings& settings = GetSettings();
    return {settings.namePrefix(), settings.nameSuffix(), settings.nameMode(),
            settings.replaceFrom(), settings.replaceTo()};
}

int CurrentThreadCount() {
    return GetSettings().threadCount();
}

std::u16string CurrentDownloadFolder() {
    return DownloadFolder(GetSettings());
}
