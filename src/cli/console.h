#pragma once

#include <string>
#include <string_view>

// Where vantrel-get writes: whole lines at once, so progress redraws and results never mix.
class Console {
public:
    Console(int outFd, int errFd);

    void Out(std::string_view bytes) const;
    void Err(std::string_view bytes) const;
    void Out(std::u16string_view text) const;
    void Err(std::u16string_view text) const;
    // Whether stderr is a terminal, where a live progress line belongs.
    bool ErrIsTerminal() const { return errIsTerminal_; }

private:
    int outFd_;
    int errFd_;
    bool errIsTerminal_;
};
