/*
 * Picks the window's language from the locale variables. UiLanguageOfEnvironment gathers them and
 * ChooseUiLanguage decides from those values alone. The views point straight into the environment,
 * so it must not change during the call.
 */
#include "settings/ui_language.h"

#include <cstdlib>
#include <optional>

namespace {

// "en_US.UTF-8", "en@euro" and "en" all name "en".
std::string_view LanguageOf(std::string_view locale) {
    // Without a separator find_first_of gives npos, and substr then keeps the whole locale.
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::optional<UiLanguage> SpokenLanguage(std::string_view locale) {
    const std::string_view language = LanguageOf(locale);
    if (language == "en") {
        return UiLanguage::kEnglish;
    }
    if (language == "zh") {
        return UiLanguage::kChinese;
    }
    return std::nullopt;
}

std::string_view MessagesLocale(const LocaleVariables& variables) {
    for (const std::string_view locale : {variables.lcAll, variables.lcMessages, variables.lang}) {
        if (!locale.empty()) {
            return locale;
        }
    }
    return {};
}

bool IsPlainLocale(std::string_view locale) {
    const std::string_view language = LanguageOf(locale);
    // The suffix is cut first, so "C.UTF-8" is as plain as "C".
    return language.empty() || language == "C" || language == "POSIX";
}

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

UiLanguage ChooseUiLanguage(const LocaleVariables& variables) {
    const std::string_view messages = MessagesLocale(variables);
    // Comes before LANGUAGE is read: LC_ALL=C with LANGUAGE=en still gives Chinese.
    if (IsPlainLocale(messages)) {
        return UiLanguage::kChinese;
    }
    std::string_view rest = variables.language;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (const auto spoken = SpokenLanguage(rest.substr(0, colon))) {
            return *spoken;
        }
        // Drops the entry just tried: "de:en" leaves "en". Empty entries name no language and are
        // passed over likewise.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return SpokenLanguage(messages).value_or(UiLanguage::kChinese);
}

UiLanguage UiLanguageOfEnvironment() {
    return ChooseUiLanguage(
        {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")});
}
