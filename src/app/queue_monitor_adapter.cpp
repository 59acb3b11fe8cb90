/*
 * Passes each call of the download queue's monitor interface straight to the window's status
 * monitor and returns its answer. It keeps no state and adds no locking, so calls run on the
 * caller's thread and the target must cope with that.
 */
#include "app/queue_monitor_adapter.h"

#include "app/status_monitor.h"

// Only binds the reference: CVantrelDlg hands over itself while its members are still being built.
QueueMonitorAdapter::QueueMonitorAdapter(IStatusMonitor& monitor) : monitor_(monitor) {}

void QueueMonitorAdapter::ReportCount(int count) {
    monitor_.ReportCount(count);
}

void QueueMonitorAdapter::SetStatusText(const std::u16string& text) {
    monitor_.SetStatusText(text);
}

void QueueMonitorAdapter::ShowWorkerStatus(long threadId, const std::u16string& text, int value) {
    monitor_.ShowWorkerStatus(threadId, text, value);
}

void QueueMonitorAdapter::RequestCancel() {
    monitor_.RequestCancel();
}

bool QueueMonitorAdapter::IsCancelRequested() {
    return monitor_.IsCancelRequested();
}

void QueueMonitorAdapter::RequestPause() {
    monitor_.RequestPause();
}

bool QueueMonitorAdapter::IsPauseRequested() {
    return monitor_.IsPauseRequested();
}

void QueueMonitorAdapter::ClearRequests() {
    monitor_.ClearRequests();
}

void QueueMonitorAdapter::NotifyQueueStopped() {
    monitor_.NotifyQueueStopped();
}
