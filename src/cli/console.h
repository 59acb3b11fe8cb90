#pragma once

#include <string>
#include <string_view>

#include "settings/ui_language.h"

// Where vantrel-get writes: whole lines at once, so progress redraws and results never mix; and
// the language it speaks there, chosen once from the locale.
class Console {
public:
    Console(int outFd, int errFd, UiLanguage language);

    void Out(std::string_view bytes) const;
    void Err(std::string_view bytes) const;
    void Out(std::u16string_view text) const;
    void Err(std::u16string_view text) const;
    // Whether stderr is a terminal, where a live progress line belongs.
    bool ErrIsTerminal() const { return errIsTerminal_; }
    UiLanguage Language() const { return language_; }

private:
    int outFd_;
    int errFd_;
    bool errIsTerminal_;
    UiLanguage language_;
};
