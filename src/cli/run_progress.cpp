#include "cli/run_progress.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "download/download_queue.h"
#include "settings/file_system_path.h"

namespace {

constexpr std::u16string_view kDone = u"完成";
constexpr std::u16string_view kFailed = u"失败";
constexpr std::u16string_view kSkipped = u"跳过";

std::uint64_t FileBytes(const std::u16string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(FileSystemPath(path), error);
    return error ? 0 : size;
}

// The size cell reads whole KB ("12KB").
std::uint64_t SizeCellBytes(const std::u16string& cell) {
    std::uint64_t kilobytes = 0;
    std::string digits;
    for (const char16_t c : cell) {
        if (c < u'0' || c > u'9') {
            break;
        }
        digits += static_cast<char>(c);
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), kilobytes);
    return kilobytes * 1024;
}

}  // namespace

bool RunProgress::IsOutcome(const std::u16string& progress) {
    return progress == kDone || progress == kFailed || progress == kSkipped;
}

bool RunProgress::IsSuccess(const std::u16string& progress) {
    return progress == kDone || progress == kSkipped;
}

void RunProgress::SkipFinishedRows(DownloadQueue& queue) {
    queue.TakeRowChanges();
    total_ = queue.RowCount();
    done_.assign(total_, false);
    for (std::size_t row = 0; row < total_; ++row) {
        if (IsOutcome(queue.CellText(row, kProgressColumn))) {
            done_[row] = true;
            ++earlier_;
        }
    }
}

std::vector<FinishedPicture> RunProgress::Update(DownloadQueue& queue) {
    const RowChanges changes = queue.TakeRowChanges();
    std::vector<FinishedPicture> finished;
    total_ = changes.rowCount;
    if (done_.size() < total_) {
        const std::size_t known = done_.size();
        done_.resize(total_, false);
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

void RunProgress::Look(DownloadQueue& queue, std::size_t row,
                       std::vector<FinishedPicture>& finished) {
    if (done_[row]) {
        return;
    }
    const std::u16string progress = queue.CellText(row, kProgressColumn);
    const auto running = running_.find(row);
    if (running != running_.end()) {
        runningBytes_ -= running->second;
        running_.erase(running);
    }
    if (!IsOutcome(progress)) {
        const std::uint64_t bytes = SizeCellBytes(queue.CellText(row, kSizeColumn));
        running_.emplace(row, bytes);
        runningBytes_ += bytes;
        return;
    }
    done_[row] = true;
    FinishedPicture& picture = finished.emplace_back();
    for (int column = 0; column < kColumnCount; ++column) {
        picture.cells[static_cast<std::size_t>(column)] = queue.CellText(row, column);
    }
    picture.bytes = FileBytes(picture.cells[kTargetColumn]);
    finishedBytes_ += picture.bytes;
    ++finished_;
    failed_ += progress == kFailed ? 1 : 0;
    skipped_ += progress == kSkipped ? 1 : 0;
}
