/*
 * Turns the queue's signs of life into desktop notices. RunBegins shows the tally it is handed,
 * RowsChanged then starts a timer that recounts the rows, and RunEnds hides the progress and may
 * send the closing notification. That text joins the bars gathered by AddBar with the counts left
 * by RunCounted, which must come before RunEnds or the earlier counts are shown. The mutex guards
 * only the bar names.
 */
#include "app/queue_desktop_report.h"

#include <algorithm>

#include <QString>

#include "download/download_queue.h"
#include "platform/desktop_notices.h"

QueueDesktopReport::QueueDesktopReport(IDesktopNotices& notices, const DownloadQueue& queue,
                                       QObject* parent)
    : QObject(parent), notices_(notices), queue_(queue) {
    // Single shot: after a timeout the timer rests until the rows change again.
    progressTimer_.setSingleShot(true);
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &QueueDesktopReport::ShowProgress);
}

void QueueDesktopReport::AddBar(const std::u16string& barName) {
    std::lock_guard lock(barsMutex_);
    if (std::find(bars_.begin(), bars_.end(), barName) == bars_.end()) {
        bars_.push_back(barName);
    }
}

void QueueDesktopReport::RunBegins(const Tally& atStart) {
    running_ = true;
    Show(atStart);
}

void QueueDesktopReport::RowsChanged() {
    if (queue_.RowCount() == 0) {
        // The names last as long as the queue has rows, so a later run over the same rows still
        // names its bars.
        std::lock_guard lock(barsMutex_);
        bars_.clear();
    }
    // A running timer is left alone, since restarting it on every change would keep pushing the
    // timeout back while rows change quickly.
    if (running_ && !progressTimer_.isActive()) {
        progressTimer_.start();
    }
}

void QueueDesktopReport::RunCounted(const RunCounts& counts) {
    counted_ = counts;
}

void QueueDesktopReport::RunEnds(bool seen) {
    running_ = false;
    progressTimer_.stop();
    notices_.HideProgress();
    if (seen) {
        return;
    }
    // this run's pictures, not the whole queue's, with those skipped apart from those fetched
    notices_.Notify(tr("下载结束").toStdU16String(),
                    BarsText() + tr("完成 %1 张，跳过 %2 张，失败 %3 张")
                                     .arg(counted_.done)
                                     .arg(counted_.skipped)
                                     .arg(counted_.failed)
                                     .toStdU16String());
}

QueueDesktopReport::Tally QueueDesktopReport::CountRows() const {
    Tally tally;
    tally.rows = int(queue_.RowCount());
    for (int row = 0; row < tally.rows; ++row) {
        const RowStatus status = queue_.Progress(std::size_t(row)).status;
        tally.finished += IsFinal(status) ? 1 : 0;
        // Skipped rows count as done here, unlike in the closing notification, which takes its
        // numbers from RunCounts.
        tally.done += status == RowStatus::Done || status == RowStatus::Skipped ? 1 : 0;
        tally.failed += status == RowStatus::Failed ? 1 : 0;
    }
    return tally;
}

void QueueDesktopReport::ShowProgress() {
    if (!running_) {
        return;
    }
    Show(CountRows());
}

void QueueDesktopReport::Show(const Tally& tally) {
    // With 10 rows and 8 finished this shows 0.8 and 2 left; an empty queue shows 0.0 instead of
    // dividing by zero.
    notices_.ShowProgress(tally.rows == 0 ? 0.0 : double(tally.finished) / tally.rows,
                          tally.rows - tally.finished);
}

std::u16string QueueDesktopReport::BarsText() {
    std::lock_guard lock(barsMutex_);
    if (bars_.empty()) {
        return {};
    }
    std::u16string text = tr("贴吧：").toStdU16String();
    const std::u16string separator = tr("、").toStdU16String();
    // Bars A and B give "贴吧：A、B" and a line break, so the counts start on their own line.
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        text += (i == 0 ? std::u16string() : separator) + bars_[i];
    }
    return text + u"\n";
}
