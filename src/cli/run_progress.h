#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "download/row_status.h"

class DownloadQueue;

// A picture whose row reached its outcome.
struct FinishedPicture {
    std::array<std::u16string, kColumnCount> cells;
    std::uint64_t bytes = 0;  // of the file written, 0 when none was
};

// What the queue's rows say of a run, gathered from the rows that changed since the last look.
class RunProgress {
public:
    // The outcomes the progress cell ends with; any other text means the row is not done yet.
    static bool IsOutcome(const std::u16string& progress);
    static bool IsSuccess(const std::u16string& progress);

    // Rows that already show their outcome (restored from the stored queue) are not this run's.
    void SkipFinishedRows(DownloadQueue& queue);
    // Reads the rows changed since the last call; answers those that reached their outcome now.
    std::vector<FinishedPicture> Update(DownloadQueue& queue);

    std::size_t Total() const { return total_ - earlier_; }
    std::size_t Finished() const { return finished_; }
    std::size_t Failed() const { return failed_; }
    std::size_t Skipped() const { return skipped_; }
    // Bytes of the finished pictures' files and of the running transfers so far.
    std::uint64_t Bytes() const { return finishedBytes_ + runningBytes_; }

private:
    void Look(DownloadQueue& queue, std::size_t row, std::vector<FinishedPicture>& finished);

    std::size_t total_ = 0;
    std::size_t earlier_ = 0;
    std::size_t finished_ = 0;
    std::size_t failed_ = 0;
    std::size_t skipped_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::uint64_t runningBytes_ = 0;
    std::unordered_map<std::size_t, std::uint64_t> running_;
    std::vector<bool> done_;
};
