#include "download/download_row.h"

#include <thread>
#include <utility>

#include "download/row_texts.h"

DownloadRow::Lock::Lock(const DownloadRow& row) : locked_(row.locked_) {
    // Acquire pairs with the release in the destructor, so the next holder sees what the last one
    // wrote. The inner loop only reads while the flag is taken, which spares the other cores a
    // stream of contended writes.
    while (locked_.exchange(true, std::memory_order_acquire)) {
        while (locked_.load(std::memory_order_relaxed)) {
            std::this_thread::yield();
        }
    }
}

DownloadRow::Lock::~Lock() {
    locked_.store(false, std::memory_order_release);
}

void DownloadRow::Write(const Report& report, const std::u16string& target) {
    const bool final = IsFinal(report.status);
    // packed, and the old target and reason freed, outside the lock
    PackedTexts packed = final ? PackedTexts({target}) : PackedTexts();
    std::unique_ptr<const FailureReason> oldFailure;
    {
        Lock lock(*this);
        report_ = report;
        if (final) {
            std::swap(target_, packed);
            std::swap(failure_, oldFailure);
        }
    }
}

void DownloadRow::Fail(const Report& report, const std::u16string& target,
                       const FailureReason& reason) {
    PackedTexts packed({target});
    std::unique_ptr<const FailureReason> failure = std::make_unique<const FailureReason>(reason);
    Lock lock(*this);
    report_ = report;
    report_.status = RowStatus::Failed;
    std::swap(target_, packed);
    std::swap(failure_, failure);
}

void DownloadRow::Reset() {
    PackedTexts old;
    std::unique_ptr<const FailureReason> oldFailure;
    Lock lock(*this);
    report_ = Report();
    std::swap(target_, old);
    std::swap(failure_, oldFailure);
}

void DownloadRow::Restore(const Report& report, const std::u16string& target,
                          const FailureReason& failure) {
    PackedTexts packed({target});
    std::unique_ptr<const FailureReason> kept;
    if (report.status == RowStatus::Failed && failure.Failed()) {
        kept = std::make_unique<const FailureReason>(failure);
    }
    Lock lock(*this);
    report_ = report;
    std::swap(target_, packed);
    std::swap(failure_, kept);
}

FailureReason DownloadRow::Failure() const {
    const Lock lock(*this);
    if (report_.status != RowStatus::Failed || failure_ == nullptr) {
        return {};
    }
    return *failure_;
}

DownloadRow::Report DownloadRow::LastReport() const {
    Lock lock(*this);
    return report_;
}

std::u16string DownloadRow::Target() const {
    const Lock lock(*this);
    return target_.At(0);
}

RowProgress DownloadRow::Progress() const {
    const Report report = LastReport();
    return {report.status,         report.bytesDone, report.totalBytes,
            report.elapsedSeconds, report.attempt,   report.attempts};
}

std::u16string DownloadRow::CellText(int column, int sequenceNumber) const {
    if (column == kTargetColumn) {
        return Target();
    }
    const Report report = LastReport();
    switch (column) {
        case kSizeColumn:
            return row_texts::Size(report.bytesDone);
        case kSpeedColumn:
            // a picture found on disk was not transferred: its size over the check is no speed
            if (report.status == RowStatus::Skipped) {
                return row_texts::Speed(0, 0);
            }
            return row_texts::Speed(report.bytesDone, report.elapsedSeconds);
        case kProgressColumn:
            if (report.status == RowStatus::Retrying) {
                return row_texts::Retry(report.attempt, report.attempts);
            }
            return row_texts::Progress(report.bytesDone, report.totalBytes, report.status);
        case kTimeColumn:
            return row_texts::Time(report.elapsedSeconds);
        case kSequenceColumn:
            return row_texts::Sequence(sequenceNumber);
        default:
            return {};
    }
}
