#pragma once

#include <string>

class Settings;

// The name a save writes the settings into before it renames it over the file: the file's
// name, ".", the saving process's id, "." and the six characters mkstemp puts in place of the
// template's last six.
std::string SettingsTemporaryTemplate(const std::string& settingsFile);
// Removes the temporaries that saves of processes no longer running left beside the settings
// file; called at start, before the first save.
void RemoveStaleSettingsTemporaries(Settings& settings);
