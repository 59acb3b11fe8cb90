/*
 * Starts a program with posix_spawn, gathers its stdout and stderr over two pipes and reports how
 * it ended. WaitForOutput and Finish both loop over ReadSome, which appends what has arrived to
 * one shared result, so text read while waiting is still in the final one. A descriptor of -1
 * marks a finished pipe, and a pid of -1 marks a child that never ran or is already reaped.
 */
#include "cli/cli_process.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The list is the child's whole environment: the LANG, LC_* or LANGUAGE of whoever runs the tests
// cannot leak in and change the language, and only PATH is carried over.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& home,
                                          const std::vector<std::string>& locale) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment{
        "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_DOCUMENTS_DIR=" + (home / "Documents").string(),
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
    environment.insert(environment.end(), locale.begin(), locale.end());
    return environment;
}

// The pointers lead into texts, so the strings must outlive the spawn unchanged; the closing null
// ends the array, as posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Makes one read; end of file or an error closes the pipe and answers false, while an interrupted
// read counts as still open.
bool Drain(int& fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && errno == EINTR) {
        return true;
    }
    close(fd);
    fd = -1;
    return false;
}

}  // namespace

std::vector<std::string> EnglishLocale() {
    return {"LANG=en_US.UTF-8"};
}

CliProcess::CliProcess(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& home, const std::vector<std::string>& locale) {
    std::filesystem::create_directories(home / "config");
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps these ends out of other children running at the same time, where a stray
    // write end would hold back end of file; the dup2 copies lose the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = ChildEnvironment(home, locale);
    const std::vector<char*> argvPointers = Pointers(argv);
    const std::vector<char*> environmentPointers = Pointers(environment);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvPointers.data(),
                    environmentPointers.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, reading would never reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
}

CliProcess::~CliProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void CliProcess::Signal(int signal) const {
    if (pid_ > 0) {
        kill(pid_, signal);
    }
}

bool CliProcess::ReadSome(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) {
        return false;
    }
    if (poll(fds, 2, timeoutMs) <= 0) {
        return true;
    }
    // Any event counts, since a closed pipe can report a hangup without POLLIN and Drain must
    // still see its end.
    if (fds[0].revents != 0 && out_ >= 0) {
        Drain(out_, result_.out);
    }
    if (fds[1].revents != 0 && err_ >= 0) {
        Drain(err_, result_.err);
    }
    return out_ >= 0 || err_ >= 0;
}

bool CliProcess::WaitForOutput(const std::string& text, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searches all output so far, so text split over two reads is found too.
    while (result_.out.find(text) == std::string::npos &&
           result_.err.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline || !ReadSome(100)) {
            return false;
        }
    }
    return true;
}

CliProcess::Result CliProcess::Finish(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ReadSome(100)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
        }
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        // Exit code 2 gives 2, and a death by SIGKILL, signal 9, gives 137.
        result_.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result_;
}

CliProcess::Result RunCli(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& home,
                          const std::vector<std::string>& locale) {
    CliProcess process(program, arguments, home, locale);
    return process.Finish();
}
