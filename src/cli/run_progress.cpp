#include "cli/run_progress.h"

#include <filesystem>
#include <system_error>

#include "download/download_queue.h"
#include "settings/file_system_path.h"

namespace {

// The error_code form answers 0 for a file that is missing or unreadable, where the other form
// would throw.
std::uint64_t FileBytes(const std::u16string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(FileSystemPath(path), error);
    return error ? 0 : size;
}

// What the size cell shows of a running transfer: whole KB ("12KB").
std::uint64_t SizeCellBytes(int64_t bytesDone) {
    // Rounds down to whole KB, so 2500 gives 2048. The test also keeps a negative count from
    // becoming a huge unsigned one.
    return bytesDone > 0 ? static_cast<std::uint64_t>(bytesDone / 1024) * 1024 : 0;
}

}  // namespace

void RunProgress::SkipFinishedRows(DownloadQueue& queue, bool retryingFailed) {
    queue.TakeRowChanges();
    total_ = queue.RowCount();
    done_.assign(total_, false);
    running_.assign(total_, 0);
    for (std::size_t row = 0; row < total_; ++row) {
        const RowStatus status = queue.Progress(row).status;
        if (IsFinal(status) && !(retryingFailed && status == RowStatus::Failed)) {
            done_[row] = true;
            ++earlier_;
        }
    }
}

std::vector<FinishedRow> RunProgress::Update(DownloadQueue& queue) {
    const RowChanges changes = queue.TakeRowChanges();
    std::vector<FinishedRow> finished;
    total_ = changes.rowCount;
    if (done_.size() < total_) {
        const std::size_t known = done_.size();
        done_.resize(total_, false);
        running_.resize(total_, 0);
        // New rows are read even if no change names them. One that is also in changedRows does no
        // harm, since Look can run twice on a row without counting it twice.
        for (std::size_t row = known; row < total_; ++row) {
            Look(queue, row, finished);
        }
    }
    for (const std::size_t row : changes.changedRows) {
        if (row < total_) {
            Look(queue, row, finished);
        }
    }
    return finished;
}

FinishedPicture RunProgress::Picture(DownloadQueue& queue, const FinishedRow& finished) {
    FinishedPicture picture;
    for (int column = 0; column < kColumnCount; ++column) {
        picture.cells[static_cast<std::size_t>(column)] = queue.CellText(finished.row, column);
    }
    picture.bytes = finished.bytes;
    picture.failure = queue.Failure(finished.row);
    return picture;
}

void RunProgress::Look(DownloadQueue& queue, std::size_t row, std::vector<FinishedRow>& finished) {
    if (done_[row]) {
        return;
    }
    // the numbers rather than the cells: one read of the row, no text made
    const RowProgress progress = queue.Progress(row);
    runningBytes_ -= running_[row];
    running_[row] = IsFinal(progress.status) ? 0 : SizeCellBytes(progress.bytesDone);
    runningBytes_ += running_[row];
    if (!IsFinal(progress.status)) {
        return;
    }
    done_[row] = true;
    FinishedRow& picture = finished.emplace_back();
    picture.row = row;
    picture.status = progress.status;
    if (countFiles_) {
        picture.bytes = FileBytes(queue.CellText(row, kTargetColumn));
    }
    // a skipped picture's file was received by an earlier run
    finishedBytes_ += progress.status == RowStatus::Skipped ? 0 : picture.bytes;
    ++finished_;
    failed_ += progress.status == RowStatus::Failed ? 1 : 0;
    skipped_ += progress.status == RowStatus::Skipped ? 1 : 0;
}
