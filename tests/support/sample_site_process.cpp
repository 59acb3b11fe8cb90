#include "support/sample_site_process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

#ifdef VANTREL_SAMPLE_SITE_EXE
constexpr const char* kProgram = VANTREL_SAMPLE_SITE_EXE;
#else
constexpr const char* kProgram = nullptr;
#endif

// Generous: sanitizer builds start slowly on a busy machine.
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kStopTimeout = std::chrono::seconds(10);

std::u16string Widened(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

SampleSiteProcess::SampleSiteProcess() {
    if (kProgram == nullptr) {
        error_ = "this build has no sample forum (VANTREL_GUI is off)";
        return;
    }
    if (Spawn(kProgram) && !ReadBaseUrls()) {
        Stop();
    }
}

SampleSiteProcess::~SampleSiteProcess() {
    Stop();
}

bool SampleSiteProcess::Spawn(const char* program) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>("--forum-port"),
                          const_cast<char*>("0"),     const_cast<char*>("--image-port"),
                          const_cast<char*>("0"),     nullptr};
    const int failure = posix_spawn(&pid_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (failure != 0) {
        pid_ = -1;
        error_ = std::string("cannot start ") + program + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

// Reads "forum <url>" and "images <url>" from the server's output.
bool SampleSiteProcess::ReadBaseUrls() {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    std::string output;
    while (forumUrl_.empty() || imageUrl_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{output_, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            error_ = "the sample forum did not report its addresses in time";
            return false;
        }
        char buffer[256];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error_ = "the sample forum ended before it listened; its output: " + output;
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = output.find('\n')) != std::string::npos;) {
            const std::string line = output.substr(0, end);
            output.erase(0, end + 1);
            if (line.rfind("forum ", 0) == 0) {
                forumUrl_ = Widened(line.substr(6));
            } else if (line.rfind("images ", 0) == 0) {
                imageUrl_ = Widened(line.substr(7));
            }
        }
    }
    return true;
}

void SampleSiteProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = waitpid(pid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (reaped == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    forumUrl_.clear();
    imageUrl_.clear();
}
