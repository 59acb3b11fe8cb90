#pragma once

#include "settings/ui_language.h"

class QCoreApplication;

// Makes the application's texts speak language: English loads the translation built into the
// program; Chinese, the texts' own language, needs none. False when the translation is missing.
bool InstallUiTranslation(QCoreApplication& application, UiLanguage language);
