#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/transfer_failure.h"

// How a run of the queue ended.
enum class RunEnd { Done, Paused, Cancelled };

// The pictures a run's tasks finished, by outcome.
struct RunCounts {
    int done = 0;
    int skipped = 0;
    int failed = 0;
    bool operator==(const RunCounts&) const = default;
};

// One picture a run's task could not save.
struct RunFailure {
    int sequenceNumber = 0;
    std::u16string description;
    std::u16string pictureUrl;
    FailureReason reason;
};

// A run's end as the queue reports it: how it ended, the text that tells it, and what its tasks
// did. A resumed run goes on counting the run it resumes.
struct RunEnded {
    RunEnd end = RunEnd::Done;
    std::u16string text;  // "下载完毕", "下载暂停", "下载取消"
    RunCounts counts;
    // the first kListedFailures of the failed, in the order they failed
    std::vector<RunFailure> failures;
    static constexpr std::size_t kListedFailures = 1000;
};

// Whether the picture host answers: it stopped answering every worker and the run waits for it,
// or it answers again and the run goes on.
// Whoever shows it words it ("站点无法连接，已暂停", "站点已恢复连接，继续下载").
struct HostState {
    bool reachable = true;
};

// A transfer's progress as its worker reports it every fifth block, worded by whoever shows it
// ("正在下载 [sequence][KB][description]"). The description is the worker's own, valid for the
// call only: a report copies nothing.
struct TransferProgress {
    int sequenceNumber = 0;
    int64_t bytesReceived = 0;
    std::u16string_view description;
};

// A worker starts a picture's transfer ("正在下载图:sequence").
struct TransferBegins {
    int sequenceNumber = 0;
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
    virtual void ReportTransfer(const TransferProgress& progress) = 0;
    virtual void ShowWorkerStatus(const TransferBegins& begins) = 0;
    virtual void ReportRunEnd(const RunEnded& ended) = 0;
    virtual void ReportHost(const HostState& state) = 0;
    // A run has ended or paused and has done all it will do.
    virtual void NotifyQueueStopped() = 0;

protected:
    ~IQueueMonitor() = default;
};
