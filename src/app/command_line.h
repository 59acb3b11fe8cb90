#pragma once

#include <optional>
#include <ostream>

// The options the window answers itself, before it needs a display: --version and --help. Every
// other argument is left to Qt's own options (-platform, -display, ...).
// Answers the exit status when the program has answered and is to end, else nothing.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out);
