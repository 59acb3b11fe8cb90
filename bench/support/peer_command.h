#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A peer program run once: its arguments, the folder it runs in, optionally the file its standard
// input comes from, and the file that keeps what it writes to its standard error (shown when it
// fails). Its standard output is discarded.
struct PeerCommand {
    std::vector<std::string> arguments;
    std::filesystem::path folder;
    std::filesystem::path input;
    std::filesystem::path errors;
};

// Runs the command to its end and answers its wall time in seconds. A peer that cannot be
// started or fails ends the bench with a message: a figure without its peer means nothing.
double RunPeer(const PeerCommand& command);
