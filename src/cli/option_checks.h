#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "settings/ui_language.h"

// The checks of vantrel-get's values, as CLI11 validators. A refusal is kept whole, in the
// user's language, since CLI11 would wrap its own words around it.
class OptionChecks {
public:
    explicit OptionChecks(UiLanguage language) : language_(language) {}
    OptionChecks(const OptionChecks&) = delete;
    OptionChecks& operator=(const OptionChecks&) = delete;

    CLI::Validator WholeNumber(const std::string& option, int min, int max);
    // Refuses what the window's dialog refuses; puts what it takes in its kept form.
    CLI::Validator SiteAddress(const std::string& option);
    CLI::Validator ProxyAddress(const std::string& option);
    // Refuses a name the window refuses: one with a character the site's code page lacks.
    CLI::Validator BarName();
    // A file that exists, made absolute so that what is used does not hang on the working folder.
    CLI::Validator ExistingFile(const std::string& option);

    // The first value refused, in a sentence; empty while none was.
    const std::string& Refusal() const { return refusal_; }

private:
    CLI::Validator Address(const std::string& option, bool proxy);
    // Keeps the first refusal; answers it, so CLI11 sees the value refused.
    std::string Refuse(std::string text);

    UiLanguage language_;
    std::string refusal_;
};
