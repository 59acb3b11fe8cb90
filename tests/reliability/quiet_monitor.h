/*
 * Holds two flags that code under test can raise and poll, and drops everything else it is told. A
 * raised flag stays up until ClearRequests lowers it, so reading it does not use it up. Cancel and
 * pause are independent: raising one leaves the other as it was.
 */
#pragma once

#include <atomic>

#include "app/status_monitor.h"

// The main window's requests without a window: the cancel and pause flags work, every text and
// preview goes nowhere.
class QuietMonitor final : public IStatusMonitor {
public:
    void ReportCount(int) override {}
    void SetStatusText(const std::u16string&) override {}
    void ShowWorkerStatus(long, const std::u16string&, int) override {}
    void RequestCancel() override { cancel_.store(true); }
    bool IsCancelRequested() override { return cancel_.load(); }
    void RequestPause() override { pause_.store(true); }
    bool IsPauseRequested() override { return pause_.load(); }
    void ClearRequests() override;
    // Nothing is recorded here, so a run's end has to be learned elsewhere.
    void NotifyQueueStopped() override {}
    void AddDownload(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, const std::u16string&, const std::u16string&) override {
    }
    void SetThreadCount(int) override {}
    void ShowQueueAndStart() override {}
    void ShowPreview(const std::u16string&, const std::u16string&, const std::u16string&, QWidget*,
                     bool) override {}
    void ClearQueue() override {}

private:
    // Atomic, so that one thread may raise a flag while others poll it.
    std::atomic<bool> cancel_{false};
    std::atomic<bool> pause_{false};
};
