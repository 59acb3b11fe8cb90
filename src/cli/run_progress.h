#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/row_status.h"
#include "net/transfer_failure.h"

class DownloadQueue;

// A row that reached its outcome.
struct FinishedRow {
    std::size_t row = 0;
    RowStatus status = RowStatus::Done;
    std::uint64_t bytes = 0;  // of the file written, 0 when none was or its files are not counted
};

// A finished row with its texts, for what is printed of it.
struct FinishedPicture {
    std::array<std::u16string, kColumnCount> cells;
    std::uint64_t bytes = 0;
    FailureReason failure;
};

// What the queue's rows say of a run, gathered from the rows that changed since the last look.
class RunProgress {
public:
    // countFiles: whether the finished pictures' files are measured, one look at the disk each,
    // for Bytes() and FinishedRow::bytes; a run that shows no bytes spares them.
    explicit RunProgress(bool countFiles) : countFiles_(countFiles) {}

    // Rows that already show their outcome (restored from the stored queue) are not this run's;
    // failed ones are when the run retries them.
    void SkipFinishedRows(DownloadQueue& queue, bool retryingFailed = false);
    // Reads the rows changed since the last call; answers those that reached their outcome now.
    std::vector<FinishedRow> Update(DownloadQueue& queue);
    // The row's cells as they read now.
    static FinishedPicture Picture(DownloadQueue& queue, const FinishedRow& finished);

    std::size_t Total() const { return total_ - earlier_; }
    std::size_t Finished() const { return finished_; }
    std::size_t Failed() const { return failed_; }
    std::size_t Skipped() const { return skipped_; }
    // Bytes this run received: of the files of the pictures it finished, skipped ones apart, and
    // of the running transfers so far.
    std::uint64_t Bytes() const { return finishedBytes_ + runningBytes_; }

private:
    void Look(DownloadQueue& queue, std::size_t row, std::vector<FinishedRow>& finished);

    bool countFiles_;
    std::size_t total_ = 0;
    std::size_t earlier_ = 0;
    std::size_t finished_ = 0;
    std::size_t failed_ = 0;
    std::size_t skipped_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::uint64_t runningBytes_ = 0;
    // what each running row counts in runningBytes_
    std::vector<std::uint64_t> running_;
    std::vector<bool> done_;
};
