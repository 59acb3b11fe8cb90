#pragma once

#include <mutex>
#include <vector>

#include "download/queue_monitor.h"
#include "download/row_status.h"

// What the tasks of one run did, counted as each ends its work on a picture. Any thread.
class RunTally {
public:
    // Done or Skipped.
    void Finished(RowStatus status);
    void Failed(RunFailure failure);

    RunCounts Counts() const;
    std::vector<RunFailure> Failures() const;

private:
    mutable std::mutex mutex_;
    RunCounts counts_;
    std::vector<RunFailure> failures_;
};
