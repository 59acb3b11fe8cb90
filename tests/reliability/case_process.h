#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "net/transfer_failure.h"

// A hostile case run by hostile_case_runner in a child process, and what it printed.
struct CaseResult {
    struct Row {
        std::string progress;  // the "进度" cell
        std::string target;    // the "目标文件" cell, UTF-8
        TransferFailure failure = TransferFailure::None;
    };

    bool ended = false;   // false: the child outlived its deadline and was killed
    int exitStatus = -1;  // the child's exit code, or 128 + signal
    int albums = -1;      // albums read from the album page, when one was read
    std::vector<Row> rows;
    double seconds = -1;
    long peakKib = -1;
    std::string output;  // everything the child wrote, for failure messages
};

// Runs the runner with arguments and waits for it at most deadline, then kills it.
CaseResult RunCaseProcess(const std::vector<std::string>& arguments, std::chrono::seconds deadline);
// Runs the runner with arguments, its output dropped, and kills it after delay; false when it
// could not be started.
bool KillCaseProcessAfter(const std::vector<std::string>& arguments,
                          std::chrono::microseconds delay);
