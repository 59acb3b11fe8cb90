#pragma once

#include <string>

class Settings;

// DataFolder, a separator, then "vantrel.cfg".
std::u16string SettingsFilePath(Settings& settings);
// Reads up to a whole block over the record from the file's start; a shorter file replaces only
// the leading bytes. Thread and time-out counts outside the dialog's ranges are clamped into
// them. False, with nothing changed, when the file does not open.
bool LoadSettings(Settings& settings);
// Writes the whole block to a temporary file beside the settings file and renames it over that
// file, so a crash or a full disk never leaves a short or mixed file. False when nothing was
// replaced.
bool SaveSettings(Settings& settings);
