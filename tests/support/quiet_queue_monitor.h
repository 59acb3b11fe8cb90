#pragma once

#include <string>
#include <string_view>

#include "download/queue_monitor.h"

// The queue's monitor without a window: every text it is given goes to SetStatusText, which
// drops it. Tests and benches derive to record what they need.
class QuietQueueMonitor : public IQueueMonitor {
public:
    void NotifyRunBegins() override {}
    void ReportCount(int) override {}
    void ReportTransfer(const TransferProgress& progress) override { SetStatusText(progress.text); }
    void ShowWorkerStatus(const TransferBegins& begins) override { SetStatusText(begins.text); }
    void ReportRunEnd(const RunEnded& ended) override { SetStatusText(ended.text); }
    void ReportHost(const HostState& state) override { SetStatusText(state.text); }
    void NotifyQueueStopped() override {}

    virtual void SetStatusText(std::u16string_view) {}
};
