/*
 * Runs the sample forum server as a child process and learns its addresses from what it prints.
 * Spawn forks and executes the program with its standard output on a pipe, ReadBaseUrls reads that
 * pipe until the awaited lines have come, and Stop ends the child, closes the pipe and clears the
 * addresses. A second pipe, used only during the start, tells the parent whether exec worked.
 * Failures in Spawn and ReadBaseUrls leave their reason in error_.
 */
#include "support/sample_site_process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

// Each byte becomes one UTF-16 unit, which gives the right text for ASCII only.
std::u16string Widened(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// In the forked child, so only async-signal-safe calls. The kernel kills the server when the
// thread that forked it ends, however the test run ends; a parent gone before the signal was
// armed is caught by the check after it. Why exec failed goes back through failureReport.
[[noreturn]] void BecomeServer(const char* program, char* const argv[], pid_t parent, int output,
                               int failureReport) {
    // The pipe ends are close-on-exec, but the copy dup2 makes is not, so standard output stays
    // open in the server while the originals close.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent &&
        dup2(output, STDOUT_FILENO) == STDOUT_FILENO) {
        execve(program, argv, environ);
    }
    // execve returns only when it fails. Its errno is saved before write can change it.
    const int error = errno;
    [[maybe_unused]] const ssize_t told = write(failureReport, &error, sizeof error);
    _exit(127);
}

// The child's exec error, or 0 once exec has closed the report's other end.
int ExecFailure(int failureReport) {
    int error = 0;
    ssize_t got;
    // Blocks until the child writes its error or the last write end closes, so the parent must
    // have closed its own copy first.
    while ((got = read(failureReport, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

SampleSiteProcess::SampleSiteProcess(Protocol protocol) : SampleSiteProcess(protocol, {}) {}

SampleSiteProcess::SampleSiteProcess(std::vector<std::string> options)
    : SampleSiteProcess(Protocol::Http, options) {}

SampleSiteProcess::SampleSiteProcess(Protocol protocol, const std::vector<std::string>& options) {
    if (kProgram == nullptr) {
        error_ = "this build has no sample forum (VANTREL_GUI is off)";
        return;
    }
    // Stop is needed only when the server started but did not report; a failed Spawn has already
    // reaped its child. error_ survives Stop.
    if (Spawn(kProgram, protocol, options) && !ReadBaseUrls()) {
        Stop();
    }
}

SampleSiteProcess::~SampleSiteProcess() {
    Stop();
}

bool SampleSiteProcess::Spawn(const char* program, Protocol protocol,
                              const std::vector<std::string>& options) {
    int output[2];
    int execFailure[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(execFailure, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        close(output[0]);
        close(output[1]);
        return false;
    }
    authorityAwaited_ = protocol == Protocol::Https;
    // Built before the fork, since allocating memory is not allowed in the child. The pointers
    // borrow from program and options, which outlive the call.
    std::vector<char*> argv = {const_cast<char*>(program), const_cast<char*>("--forum-port"),
                               const_cast<char*>("0"), const_cast<char*>("--image-port"),
                               const_cast<char*>("0")};
    if (authorityAwaited_) {
        argv.push_back(const_cast<char*>("--tls"));
    }
    for (const std::string& option : options) {
        argv.push_back(const_cast<char*>(option.c_str()));
    }
    argv.push_back(nullptr);
    // Taken before the fork for the child to compare with getppid(): if the parent has gone by
    // then, the child has a new parent and the ids differ.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        BecomeServer(program, argv.data(), parent, output[1], execFailure[1]);
    }
    // Saved at once, as the closes below may overwrite errno.
    const int forkError = errno;
    // The parent's write ends have to go before anything is read. Otherwise ExecFailure would wait
    // forever after a successful exec, and the end of the server would not show as end of file in
    // ReadBaseUrls.
    close(output[1]);
    close(execFailure[1]);
    output_ = output[0];
    const int failure = pid_ < 0 ? forkError : ExecFailure(execFailure[0]);
    close(execFailure[0]);
    if (failure != 0) {
        // A child whose exec failed exits by itself, so it is reaped without a signal. output_
        // stays open here until Stop closes it.
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        error_ = std::string("cannot start ") + program + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

// Reads "forum <url>", "images <url>" and, over HTTPS, "authority <file>" from the server's
// output.
bool SampleSiteProcess::ReadBaseUrls() {
    // One deadline covers all the lines: if the first takes 20 seconds, 10 are left for the rest.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    std::string output;
    while (forumUrl_.empty() || imageUrl_.empty() ||
           (authorityAwaited_ && authorityFile_.empty())) {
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
        // A read may stop in mid-line or bring several lines, so only complete ones are taken.
        // After "forum a\nima", forumUrl_ is "a" and "ima" waits for the next read.
        for (std::size_t end; (end = output.find('\n')) != std::string::npos;) {
            const std::string line = output.substr(0, end);
            output.erase(0, end + 1);
            // rfind from position 0 matches only at the start of the line, and substr skips the
            // prefix, 6 characters for "forum " with its space. Lines that begin otherwise are
            // dropped.
            if (line.rfind("forum ", 0) == 0) {
                forumUrl_ = Widened(line.substr(6));
            } else if (line.rfind("images ", 0) == 0) {
                imageUrl_ = Widened(line.substr(7));
            } else if (line.rfind("authority ", 0) == 0) {
                authorityFile_ = line.substr(10);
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
        // With WNOHANG, waitpid answers 0 while the child still runs. Only a child that is still
        // running at the deadline gets SIGKILL, which it cannot ignore, so the blocking wait after
        // it ends.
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
    // Kept apart from the process check, because a failed Spawn leaves pid_ at -1 with the pipe
    // open. The -1 keeps a second Stop, from the destructor, from closing a descriptor number that
    // may be in use again.
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    forumUrl_.clear();
    imageUrl_.clear();
    authorityFile_.clear();
}
