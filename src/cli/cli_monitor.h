#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "download/folder_opener.h"
#include "download/queue_monitor.h"

class Console;

// What the download queue reports to, without a window: the run's end, and whether the run has
// stopped. Rows and counts are read from the queue itself. With a console, a site that stopped
// answering and came back is told on its error stream, so a run waiting for it is no silent hang.
class CliMonitor final : public IQueueMonitor {
public:
    explicit CliMonitor(const Console* console = nullptr) : console_(console) {}

    void NotifyRunBegins() override;
    void ReportCount(int) override {}
    void ReportTransfer(const TransferProgress&) override {}
    void ShowWorkerStatus(const TransferBegins&) override {}
    void ReportRunEnd(const RunEnded& ended) override;
    void ReportHost(const HostState& state) override;
    void NotifyQueueStopped() override;

    // Waits at most timeout for the run begun last to report its end; true once it has.
    bool WaitUntilStopped(std::chrono::milliseconds timeout);
    // How the last run ended.
    RunEnded Ended() const;

private:
    const Console* const console_;
    mutable std::mutex mutex_;
    std::condition_variable stoppedChanged_;
    bool stopped_ = false;
    RunEnded ended_;
};

// A terminal opens no folders.
class NoFolderOpener final : public IFolderOpener {
public:
    void OpenFolder(const std::u16string&) override {}
};
