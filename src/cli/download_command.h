#pragma once

#include "cli/cli_options.h"

class Console;

// --first and --page: queues the pictures as the window's album view does, downloads them with
// the window's download queue and reports; answers the exit status.
int RunDownloads(const CliOptions& options, const Console& console);
