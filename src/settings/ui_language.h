#pragma once

#include <string_view>

// The languages the window and vantrel-get speak; Chinese is their own.
enum class UiLanguage { kChinese, kEnglish };

// The locale variables that choose the language, as the environment holds them; an unset one
// is empty.
struct LocaleVariables {
    std::string_view language{};    // LANGUAGE: a list of locales separated by ':'
    std::string_view lcAll{};       // LC_ALL
    std::string_view lcMessages{};  // LC_MESSAGES
    std::string_view lang{};        // LANG
};

// The rule of message catalogues: the locale for messages is the first set of LC_ALL,
// LC_MESSAGES and LANG; when it is not C or POSIX, the first entry of LANGUAGE that names a
// language spoken here decides ("de:en" is English); otherwise that locale does. English when
// the deciding locale's language is "en", Chinese for every other, C and none included.
UiLanguage ChooseUiLanguage(const LocaleVariables& variables);

// ChooseUiLanguage over this process's environment.
UiLanguage UiLanguageOfEnvironment();
