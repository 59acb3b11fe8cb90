/*
 * Starts the case runner as a child process and either kills it after a delay or collects what it
 * prints. RunCaseProcess connects the child's standard output to a pipe, reads until the end or
 * the deadline, reaps the child and then parses the text line by line into a CaseResult.
 * KillCaseProcessAfter discards the output and reports only whether the child started. Standard
 * error isn't redirected in either case, so it goes where the parent's goes.
 */
#include "reliability/case_process.h"

#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; passing it on gives the child the parent's
// environment.
extern char** environ;

namespace {

// The runner writes a control character or a backslash as \xNN.
std::string Unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound makes sure both hex digits are there; a cut-off escape is copied as it stands.
        // For a\x09b the escape starts at 1, yields a tab, and the next round begins at 5.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            plain += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// A row holds progress, failure number and target, separated by tabs; tabs inside a cell arrive
// escaped, so the first two are the separators. Lines of another kind are skipped here but remain
// in the output.
void ParseLine(const std::string& line, CaseResult& result) {
    if (line.starts_with("row ")) {
        const std::size_t tab = line.find('\t');
        // Without a first tab, tab + 1 wraps to 0 and this search finds nothing either, so the
        // rest of the line becomes the progress and the target stays empty.
        const std::size_t second = line.find('\t', tab + 1);
        result.rows.push_back(
            {Unescaped(line.substr(4, tab - 4)),
             second == std::string::npos ? std::string() : Unescaped(line.substr(second + 1)),
             tab == std::string::npos
                 ? TransferFailure::None
                 : static_cast<TransferFailure>(std::atoi(line.c_str() + tab + 1))});
    } else if (line.starts_with("albums ")) {
        result.albums = std::atoi(line.c_str() + 7);
    } else if (line.starts_with("seconds ")) {
        result.seconds = std::atof(line.c_str() + 8);
    } else if (line.starts_with("peak-kib ")) {
        result.peakKib = std::atol(line.c_str() + 9);
    }
}

// Reads the child's output until it closes it or the deadline passes.
bool ReadUntilEnd(int fd, std::chrono::steady_clock::time_point deadline, std::string& output) {
    char buffer[4096];
    while (true) {
        // Worked out anew in each round, so a child that keeps writing can't stretch the deadline.
        // Less than a millisecond left rounds down to zero and counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd readable{fd, POLLIN, 0};
        // A time-out or an interrupted poll goes back to the deadline check.
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return true;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

// The pointers lead into the caller's strings, which must stay alive and unchanged until the
// spawn. The closing null marks the end of the list.
std::vector<char*> Argv(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

bool KillCaseProcessAfter(const std::vector<std::string>& arguments,
                          std::chrono::microseconds delay) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = Argv(arguments);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    usleep(static_cast<useconds_t>(delay.count()));
    // A child that has already finished stays a zombie until waitpid, so its number can't belong
    // to another process yet.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return true;
}

CaseResult RunCaseProcess(const std::vector<std::string>& arguments,
                          std::chrono::seconds deadline) {
    CaseResult result;
    int pipeEnds[2];
    // The flag closes both pipe ends in the child at exec, while the copy made by dup2 stays open
    // as its standard output.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv = Argv(arguments);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own write end has to go, or the read would never see the end of the output.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    result.ended =
        ReadUntilEnd(pipeEnds[0], std::chrono::steady_clock::now() + deadline, result.output);
    close(pipeEnds[0]);
    if (!result.ended) {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed at the deadline gives 128 + 9 = 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        ParseLine(line, result);
    }
    return result;
}
