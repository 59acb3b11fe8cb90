/*
 * Counts how each picture ended and keeps the first failures, one mutex guarding both; readers get
 * copies, so tasks go on counting meanwhile.
 */
#include "download/run_tally.h"

#include <utility>

void RunTally::Finished(RowStatus status) {
    std::lock_guard lock(mutex_);
    if (status == RowStatus::Skipped) {
        ++counts_.skipped;
    } else {
        // Any status but Skipped counts as done here, so failures must go to Failed.
        ++counts_.done;
    }
}

void RunTally::Failed(RunFailure failure) {
    std::lock_guard lock(mutex_);
    ++counts_.failed;
    // the count goes on past the list, which stays bounded however many fail
    if (failures_.size() < RunEnded::kListedFailures) {
        failures_.push_back(std::move(failure));
    }
}

RunCounts RunTally::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

std::vector<RunFailure> RunTally::Failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}
