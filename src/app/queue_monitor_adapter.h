/*
 * Lets the download queue report and ask for cancel or pause through its own interface, without
 * knowing the window behind it.
 */
#pragma once

#include "download/queue_monitor.h"

class IStatusMonitor;

// The download queue's monitor carried out by the main window's status monitor.
class QueueMonitorAdapter final : public IQueueMonitor {
public:
    explicit QueueMonitorAdapter(IStatusMonitor& monitor);

    void ReportCount(int count) override;
    void SetStatusText(const std::u16string& text) override;
    void ShowWorkerStatus(long threadId, const std::u16string& text, int value) override;
    void RequestCancel() override;
    bool IsCancelRequested() override;
    void RequestPause() override;
    bool IsPauseRequested() override;
    void ClearRequests() override;
    void NotifyQueueStopped() override;

private:
    // Not owned; it must outlive the adapter and whatever still calls through it.
    IStatusMonitor& monitor_;
};
