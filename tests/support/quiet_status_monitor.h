#pragma once

#include <atomic>
#include <string>

#include "app/status_monitor.h"

// The main window's requests without a window: the cancel and pause flags work from every
// thread, texts and previews go nowhere. Tests derive to record what they need.
class QuietStatusMonitor : public IStatusMonitor {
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
    void AddDownload(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, const std::u16string&, const std::u16string&) override {
    }
    void SetThreadCount(int) override {}
    void ShowQueueAndStart() override {}
    void ShowPreview(const std::u16string&, const std::u16string&, const std::u16string&, QWidget*,
                     bool) override {}
    void ClearQueue() override {}

    std::atomic<bool> cancel{false};
    std::atomic<bool> pause{false};
};
