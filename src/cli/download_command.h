#pragma once

#include "cli/cli_options.h"

class Console;

// --first and --page: queues the pictures as the window's album view does, then downloads them
// with the window's download queue, its stored queue and its options, and reports; --resume
// downloads what the stored queue holds unfinished. Answers the exit status.
int RunDownloads(const CliOptions& options, const Console& console);
