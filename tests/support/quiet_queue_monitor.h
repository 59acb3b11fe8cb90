#pragma once

#include <atomic>
#include <string>

#include "download/queue_monitor.h"

// The queue's monitor without a window: the cancel and pause flags work from every thread, texts
// go nowhere. Tests and benches derive to record what they need.
class QuietQueueMonitor : public IQueueMonitor {
public:
    void ReportCount(int) override {}
    void SetStatusText(const std::u16string&) override {}
    void ShowWorkerStatus(long, const std::u16string& text, int) override { SetStatusText(text); }
    void RequestCancel() override { cancel = true; }
    bool IsCancelRequested() override { return cancel; }
    void RequestPause() override { pause = true; }
    bool IsPauseRequested() override { return pause; }
    void ClearRequests() override {
        cancel = false;
        pause = false;
    }
    void NotifyQueueStopped() override {}

    std::atomic<bool> cancel{false};
    std::atomic<bool> pause{false};
};
