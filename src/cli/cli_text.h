#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "settings/ui_language.h"

// A message of vantrel-get in both its languages. Values go in as %1, %2, ... so that each
// language keeps its own word order.
struct CliText {
    std::string_view chinese;
    std::string_view english;
};

// The text in the language, its %1 to %9 replaced by the values in turn.
std::string Say(UiLanguage language, const CliText& text,
                std::initializer_list<std::string_view> values = {});
