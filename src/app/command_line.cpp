/*
 * Scans the arguments for the first one the program answers itself, writes to the given stream and
 * returns status 0. With no match it returns nothing, and the caller goes on to start the window.
 */
#include "app/command_line.h"

#include <string_view>

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: vantrel [--version] [--help] [Qt options such as -platform NAME]\n"
    "Opens the Vantrel window: a forum bar's picture albums, their download queue and the\n"
    "settings. It takes no other options of its own; see vantrel(1), and vantrel-get(1) for the\n"
    "terminal's program.\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out) {
    // Index 0 is the program's name. The first match wins, so "--help --version" prints only the
    // usage.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            out << "vantrel " VANTREL_VERSION "\n";
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            out << kUsage;
            return 0;
        }
    }
    return std::nullopt;
}
