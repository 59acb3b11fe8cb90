#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "download/download_entry.h"
#include "download/download_host.h"
#include "net/download_status.h"

// Reports one picture's transfer into its row and asks the queue whether to stop. Lives on the
// download task's stack and is called on its thread only.
class DownloadQueueStatus final : public IDownloadStatus {
public:
    DownloadQueueStatus(int sequenceNumber, DownloadEntry& entry, DownloadHost& host,
                        std::chrono::steady_clock::time_point startTime);

    void ReportProgress(std::int32_t announcedLength, std::int32_t received) override;
    bool ShouldStop() override;
    // True once ShouldStop has answered true: the transfer was abandoned.
    bool Stopped() const { return stopped_; }

private:
    const int sequenceNumber_;
    DownloadEntry& entry_;
    DownloadHost& host_;
    std::int32_t reportCount_ = 0;
    std::int32_t lastReceived_ = 0;
    const std::chrono::steady_clock::time_point startTime_;
    // unpacked at the first transfer report: most small pictures end before one
    std::optional<std::u16string> description_;
    bool stopped_ = false;
};
