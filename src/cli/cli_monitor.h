#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "download/folder_opener.h"
#include "download/queue_monitor.h"

// What the download queue reports to, without a window: the two requests as flags, the last
// status text, and whether the run has stopped.
class CliMonitor final : public IQueueMonitor {
public:
    void ReportCount(int) override {}
    void SetStatusText(const std::u16string& text) override;
    void ShowWorkerStatus(long, const std::u16string&, int) override {}
    void RequestCancel() override { cancel_ = true; }
    bool IsCancelRequested() override { return cancel_; }
    void RequestPause() override { pause_ = true; }
    bool IsPauseRequested() override { return pause_; }
    void ClearRequests() override;
    void NotifyQueueStopped() override;

    // Waits at most timeout for the run started since the last ClearRequests to report its end;
    // true once it has.
    bool WaitUntilStopped(std::chrono::milliseconds timeout);
    std::u16string StatusText() const;

private:
    std::atomic<bool> cancel_{false};
    std::atomic<bool> pause_{false};
    mutable std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    std::u16string status_;
};

// A terminal opens no folders.
class NoFolderOpener final : public IFolderOpener {
public:
    void OpenFolder(const std::u16string&) override {}
};
