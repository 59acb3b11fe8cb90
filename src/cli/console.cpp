#include "cli/console.h"

#include <unistd.h>

#include "cli/terminal_text.h"
#include "settings/write_whole.h"

Console::Console(int outFd, int errFd, UiLanguage language)
    : outFd_(outFd), errFd_(errFd), errIsTerminal_(isatty(errFd) == 1), language_(language) {}

// A closed pipe or a full disk loses output; the run itself goes on.
void Console::Out(std::string_view bytes) const {
    WriteWhole(outFd_, bytes);
}

void Console::Err(std::string_view bytes) const {
    WriteWhole(errFd_, bytes);
}

void Console::Out(std::u16string_view text) const {
    Out(ToUtf8(text));
}

void Console::Err(std::u16string_view text) const {
    Err(ToUtf8(text));
}
