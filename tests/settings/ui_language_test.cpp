/*
 * Checks the choice between a Chinese and an English interface, first as a pure function over
 * given locale variables, then through the process environment. Chinese is the answer whenever
 * nothing names a supported language.
 */
#include "settings/ui_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr UiLanguage kZh = UiLanguage::kChinese;
constexpr UiLanguage kEn = UiLanguage::kEnglish;

TEST(UiLanguageTest, MessagesLocaleAndLanguageListDecide) {
    // A variable left out of a row counts as unset. The language code must match as a whole, so
    // "en_GB@euro" is English but "eng" is not. In "de:fr:zh_TW:en" the first two entries are
    // passed over and zh_TW decides before "en" is reached; empty entries, as in "::en_GB", are
    // passed over too.
    const struct {
        LocaleVariables variables;
        UiLanguage expected;
    } cases[] = {
        {{}, kZh},
        {{.lang = "C"}, kZh},
        {{.lang = "C.UTF-8"}, kZh},
        {{.lang = "POSIX"}, kZh},
        {{.lang = "en_US.UTF-8"}, kEn},
        {{.lang = "en"}, kEn},
        {{.lang = "en_GB@euro"}, kEn},
        {{.lang = "zh_CN.UTF-8"}, kZh},
        {{.lang = "de_DE.UTF-8"}, kZh},
        {{.lang = "eng"}, kZh},
        // the first set of LC_ALL, LC_MESSAGES and LANG is the messages' locale
        {{.lcMessages = "en_US.UTF-8", .lang = "zh_CN.UTF-8"}, kEn},
        {{.lcMessages = "zh_CN.UTF-8", .lang = "en_US.UTF-8"}, kZh},
        {{.lcAll = "zh_TW.UTF-8", .lcMessages = "en_US.UTF-8"}, kZh},
        {{.lcAll = "en_US.UTF-8", .lang = "zh_CN.UTF-8"}, kEn},
        {{.lcAll = "C", .lang = "en_US.UTF-8"}, kZh},
        // LANGUAGE's first entry naming a language spoken here decides
        {{.language = "en", .lang = "zh_CN.UTF-8"}, kEn},
        {{.language = "zh_CN:en", .lang = "en_US.UTF-8"}, kZh},
        {{.language = "de:en", .lang = "de_DE.UTF-8"}, kEn},
        {{.language = "de:fr:zh_TW:en", .lang = "de_DE.UTF-8"}, kZh},
        {{.language = "::en_GB", .lang = "de_DE.UTF-8"}, kEn},
        // none named: the messages' locale decides
        {{.language = "de:fr", .lang = "en_US.UTF-8"}, kEn},
        {{.language = "de:fr", .lang = "fr_FR.UTF-8"}, kZh},
        // in the C locale LANGUAGE is not read, as for any message catalogue
        {{.language = "en", .lang = "C"}, kZh},
        {{.language = "en"}, kZh},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseUiLanguage(c.variables), c.expected)
            << "LANGUAGE=" << c.variables.language << " LC_ALL=" << c.variables.lcAll
            << " LC_MESSAGES=" << c.variables.lcMessages << " LANG=" << c.variables.lang;
    }
}

TEST(UiLanguageTest, EnvironmentIsRead) {
    // Values from the surrounding shell would outrank LANG and decide the first check.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        unsetenv(name);
    }
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(UiLanguageOfEnvironment(), kEn);
    // LANGUAGE counts here because LANG still names a locale other than C.
    setenv("LANGUAGE", "zh_CN", 1);
    EXPECT_EQ(UiLanguageOfEnvironment(), kZh);
    unsetenv("LANGUAGE");
    unsetenv("LANG");
    // Chinese again with all four unset, so the environment is read anew on each call.
    EXPECT_EQ(UiLanguageOfEnvironment(), kZh);
}

}  // namespace
