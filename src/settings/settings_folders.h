#pragma once

#include <string>
#include <string_view>

class Settings;

// The program file's name without its folder, cut at its first "."; empty when the path has no
// folder separator. Computed once per process.
std::u16string ProgramBaseName();
// Makes this program use the folders of the program named name (a companion of the window uses
// the window's). Call before the first folder is asked for and before other threads start.
void ShareProgramFolders(std::u16string name);
// The same rule applied to any path.
std::u16string ProgramBaseNameOf(std::u16string_view programPath);

// $XDG_CONFIG_HOME (else ~/.config) joined with ProgramBaseName. Computed and created on the
// record's first call, then kept in the record.
std::u16string DataFolder(Settings& settings);
// $XDG_DATA_HOME (else ~/.local/share) joined with ProgramBaseName: the folder of what the program
// keeps that is not configuration. Not created here.
std::u16string UserDataFolder();
// The stored download folder, or when none is stored the XDG documents folder (else
// ~/Documents) joined with ProgramBaseName, which is then created.
std::u16string DownloadFolder(Settings& settings);
// $XDG_STATE_HOME (else ~/.local/state) joined with ProgramBaseName; not created here.
std::u16string StateFolder();
