#pragma once

#include "cli/cli_text.h"

// What vantrel-get tells its caller; scripts rely on these numbers.
enum ExitStatus : int {
    kExitAllDone = 0,        // every picture ended "完成" or "跳过"
    kExitSomeFailed = 1,     // at least one picture did not
    kExitNoAlbums = 1,       // the bar has no albums: nothing to list or fetch
    kExitUsage = 2,          // the command line was wrong; the usage line was printed
    kExitUnreachable = 3,    // the site did not answer
    kExitInUse = 4,          // another Vantrel held the data folder's queue; nothing was done
    kExitInterrupted = 130,  // the user cancelled with Ctrl-C, as shells report a SIGINT
};

// What vantrel-get says, as the window's status line does, of a bar without albums.
inline constexpr CliText kNoAlbumsText{"该贴吧没有相册", "this bar has no albums"};
