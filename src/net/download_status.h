#pragma once

#include <cstdint>

// What a transfer reports to, and asks of, the one who started it; called on the transfer's
// thread.
class IDownloadStatus {
public:
    virtual void ReportProgress(std::int32_t announcedLength, std::int32_t received) = 0;
    virtual bool ShouldStop() = 0;

protected:
    ~IDownloadStatus() = default;
};
