/*
 * Runs a program as a child with its standard streams tied to files, times it from just before the
 * spawn until it has been waited for, and reads facts about the bench's own process from /proc.
 * SpawnPeer leaves a failed exit for its caller to judge, while RunPeer builds on it and ends the
 * bench instead.
 */
#include "support/peer_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string OrNull(const std::filesystem::path& path) {
    return path.empty() ? "/dev/null" : path.string();
}

}  // namespace

PeerRun SpawnPeer(const PeerCommand& command) {
    // The pointers borrow the strings of command.arguments, whose first is the program to start,
    // so the list must not be empty. The closing null marks the end for posix_spawnp.
    std::vector<char*> argv;
    for (const std::string& argument : command.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = command.folder.string();
    const std::string input = OrNull(command.input);
    const std::string output = OrNull(command.output);
    const std::string errors = OrNull(command.errors);
    // The child carries out the actions in the order they are added, so relative paths of the
    // three files are resolved inside command.folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // The error number is the return value, not errno, hence strerror(error) below.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    PeerRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal counts as failed, just as one with a nonzero exit code.
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double RunPeer(const PeerCommand& command) {
    const PeerRun run = SpawnPeer(command);
    if (!run.succeeded) {
        std::fprintf(stderr, "%s failed; its errors:\n", command.arguments.front().c_str());
        std::ifstream log(command.errors);
        std::fprintf(stderr, "%s\n", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        std::exit(1);
    }
    return run.seconds;
}

std::string SelfPath() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        std::perror("/proc/self/exe");
        std::exit(1);
    }
    return std::string(path.data(), static_cast<std::size_t>(length));
}

double ResidentMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The field must open the line. The figure after it is in kB, so "VmRSS: 20480 kB" gives
        // 20; a field that is not found gives 0.
        if (line.rfind(field, 0) == 0) {
            return std::atof(line.c_str() + std::strlen(field)) / 1024;
        }
    }
    return 0;
}
