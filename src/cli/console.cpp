/*
 * Writes bytes straight to two file descriptors with no buffer in between, converting UTF-16 text
 * to UTF-8 first. Whether stderr is a terminal is asked once, at construction.
 */
#include "cli/console.h"

#include <cerrno>

#include <unistd.h>

#include "cli/terminal_text.h"

namespace {

// A closed pipe or a full disk loses output; the run itself goes on.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero ends the loop as well, since it would otherwise spin without progress.
        if (written <= 0) {
            return;
        }
        // A write may take only part: 4 of 10 bytes written leaves 6 for the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

Console::Console(int outFd, int errFd)
    : outFd_(outFd), errFd_(errFd), errIsTerminal_(isatty(errFd) == 1) {}

void Console::Out(std::string_view bytes) const {
    WriteAll(outFd_, bytes);
}

void Console::Err(std::string_view bytes) const {
    WriteAll(errFd_, bytes);
}

void Console::Out(std::u16string_view text) const {
    Out(ToUtf8(text));
}

void Console::Err(std::u16string_view text) const {
    Err(ToUtf8(text));
}
