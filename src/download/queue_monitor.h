#pragma once

#include <string>

// How a run of the queue ended.
enum class RunEnd { Done, Paused, Cancelled };

// A run's end as the queue reports it: how it ended, and the text that tells it.
struct RunEnded {
    RunEnd end = RunEnd::Done;
    std::u16string text;  // "下载完毕", "下载暂停", "下载取消"
};

// What the download queue, its runs and its tasks report to whoever shows them. Each report has a
// type of its own, so nothing needs to read its text to know what it is. Every operation may be
// called from any thread and must return soon.
class IQueueMonitor {
public:
    // A start, resume or retry run begins; its requests were lowered.
    virtual void NotifyRunBegins() = 0;
    // The number of paused tasks a resume offered again.
    virtual void ReportCount(int count) = 0;
    // A transfer's progress line ("正在下载 […]").
    virtual void ReportTransfer(const std::u16string& text) = 0;
    // A worker's word as it starts a transfer ("正在下载图:…").
    virtual void ShowWorkerStatus(const std::u16string& text) = 0;
    virtual void ReportRunEnd(const RunEnded& ended) = 0;
    // A run has ended or paused and has done all it will do.
    virtual void NotifyQueueStopped() = 0;

protected:
    ~IQueueMonitor() = default;
};
