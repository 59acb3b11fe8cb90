#pragma once

#include <cstdint>
#include <string>

// What a queue row's report holds, as stored: the numbers behind the cell texts and the target.
struct StoredReport {
    int sequence = 0;
    int state = 0;
    int status = 0;
    int64_t bytesDone = 0;
    int64_t totalBytes = 0;
    double elapsedSeconds = 0;
    // the retry shown in the progress cell, "重试 attempt/attempts"
    int attempt = 0;
    int attempts = 0;
    std::u16string target;
    // why a failed row failed: its kind's number, the answer's status and the detail's bytes
    int failure = 0;
    int failureStatus = 0;
    std::string failureDetail{};

    bool operator==(const StoredReport&) const = default;
};

// One queue entry as stored: the six texts it was added with and its last report.
struct StoredEntry {
    std::u16string mediumUrl;
    std::u16string pictureUrl;
    std::u16string description;
    std::u16string albumTitle;
    std::u16string barName;
    std::u16string referer;
    StoredReport report;

    bool operator==(const StoredEntry&) const = default;
};
