#pragma once

struct SettingsFileResult;
class QWidget;

// Tells the user of a settings file that could not be read or saved, when the result asks for
// it (once a session each): a skinned message naming the file and the reason, shown from the
// event loop, so a load during the window's set-up shows it once the window is up.
void TellSettingsFileResult(QWidget* parent, const SettingsFileResult& result);
