#pragma once

#include <atomic>
#include <cstdint>

#include "net/download_status.h"

// Ends a transfer early once the flag it watches is raised; reports nothing.
class StopWhenAsked final : public IDownloadStatus {
public:
    explicit StopWhenAsked(const std::atomic<bool>& stopped) : stopped_(stopped) {}
    void ReportProgress(std::int32_t, std::int32_t) override {}
    bool ShouldStop() override { return stopped_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& stopped_;
};
