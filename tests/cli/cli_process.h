#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// The locale variables of a child that speaks English, as most tests read its messages.
std::vector<std::string> EnglishLocale();

// vantrel-get run as a child process with its own home, config and documents folders below
// home, its output collected, and only the locale variables given. The child is killed and
// reaped at the latest by the destructor.
class CliProcess {
public:
    struct Result {
        int exitStatus = -1;  // the exit code, or 128 + the signal that ended it
        std::string out;
        std::string err;
    };

    CliProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& home,
               const std::vector<std::string>& locale = EnglishLocale());
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;
    ~CliProcess();

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const;
    // Reads output until the child has written text to its stdout or stderr, or has ended.
    bool WaitForOutput(const std::string& text, std::chrono::seconds timeout);
    // Reads the rest of the output and reaps the child; kills it after the timeout.
    Result Finish(std::chrono::seconds timeout = std::chrono::seconds(240));

private:
    // One poll of both pipes; false once both are closed.
    bool ReadSome(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    Result result_;
};

// Runs the child to its end.
CliProcess::Result RunCli(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& home,
                          const std::vector<std::string>& locale = EnglishLocale());
