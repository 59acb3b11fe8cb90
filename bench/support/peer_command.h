#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A peer program run once: its arguments, the folder it runs in, optionally the file its standard
// input comes from, the file that keeps what it writes to its standard error (shown when it fails)
// and the file that keeps its standard output (discarded when empty).
struct PeerCommand {
    std::vector<std::string> arguments;
    std::filesystem::path folder;
    std::filesystem::path input;
    std::filesystem::path errors;
    std::filesystem::path output;
};

// How one run of a command went, timed as a whole process from its start to its exit.
struct PeerRun {
    double seconds = 0;
    bool succeeded = false;
};

// Runs the command to its end. A command that cannot be started ends the bench with a message.
PeerRun SpawnPeer(const PeerCommand& command);

// Runs the command to its end and answers its wall time in seconds. A peer that fails ends the
// bench with its errors: a figure without its peer means nothing.
double RunPeer(const PeerCommand& command);

// This program's own path, so that it can run itself as a child.
std::string SelfPath();

// The resident memory of this process now ("VmRSS:") or at its peak ("VmHWM:"), in MiB.
double ResidentMiB(const char* field);
