#pragma once

#include <string>

// What the download queue, its runs and its tasks report to whoever drives them, and the two
// requests they poll. Every operation may be called from any thread and must return soon; the
// requests are flags held by the implementation, both lowered when it is created.
class IQueueMonitor {
public:
    // The number of paused tasks a resume offered again.
    virtual void ReportCount(int count) = 0;
    // A run's end ("下载完毕", "下载暂停", "下载取消") and a transfer's progress line.
    virtual void SetStatusText(const std::u16string& text) = 0;
    // A worker's progress text; threadId is the worker's, value is not used.
    virtual void ShowWorkerStatus(long threadId, const std::u16string& text, int value) = 0;
    virtual void RequestCancel() = 0;
    virtual bool IsCancelRequested() = 0;
    virtual void RequestPause() = 0;
    virtual bool IsPauseRequested() = 0;
    // Lowers both requests; a run calls it as it starts or resumes.
    virtual void ClearRequests() = 0;
    // A run has ended or paused and has done all it will do.
    virtual void NotifyQueueStopped() = 0;

protected:
    ~IQueueMonitor() = default;
};
