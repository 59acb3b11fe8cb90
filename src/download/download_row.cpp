#include "download/download_row.h"

#include "download/row_texts.h"

void DownloadRow::Write(const Report& report, const std::u16string& target) {
    std::lock_guard lock(mutex_);
    report_ = report;
    if (IsFinal(report.status)) {
        target_ = target;
    }
}

void DownloadRow::Reset() {
    std::lock_guard lock(mutex_);
    report_ = Report();
    target_.clear();
}

void DownloadRow::Restore(const Report& report, const std::u16string& target) {
    std::lock_guard lock(mutex_);
    report_ = report;
    target_ = target;
}

DownloadRow::Report DownloadRow::LastReport() const {
    std::lock_guard lock(mutex_);
    return report_;
}

std::u16string DownloadRow::Target() const {
    std::lock_guard lock(mutex_);
    return target_;
}

RowProgress DownloadRow::Progress() const {
    const Report report = LastReport();
    return {report.status, report.bytesDone, report.totalBytes};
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
