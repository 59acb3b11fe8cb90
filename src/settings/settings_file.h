#pragma once

#include <string>

class Settings;

// What a load or a save of the settings file came to.
struct SettingsFileResult {
    enum class Outcome {
        Done,
        NoFile,      // load: there is no file, or a folder stands in its place; defaults stay
        Unreadable,  // load: the file exists but cannot be read; saves are refused from now on
        Refused,     // save: not attempted, so the unreadable file is never replaced
        Failed,      // save: the file could not be written
    };

    Outcome outcome = Outcome::Done;
    std::u16string path;
    int error = 0;  // the system's error number behind Unreadable, Refused or Failed
    // The first Unreadable load, or the first failed save, of this record's session: the user is
    // to be told of it, once.
    bool tellUser = false;

    explicit operator bool() const { return outcome == Outcome::Done; }
};

// DataFolder, a separator, then "vantrel.cfg".
std::u16string SettingsFilePath(Settings& settings);
// Reads up to a whole block over the record from the file's start; a shorter file replaces only
// the leading bytes. Thread and time-out counts outside the dialog's ranges are clamped into
// them. Nothing changes unless the outcome is Done.
SettingsFileResult LoadSettings(Settings& settings);
// Writes the whole block to a temporary file beside the settings file and renames it over that
// file, so a crash or a full disk never leaves a short or mixed file. Refused while the last
// load found the file unreadable.
SettingsFileResult SaveSettings(Settings& settings);
