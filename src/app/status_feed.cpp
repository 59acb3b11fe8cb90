/*
 * Sorts each text into show, post, schedule, wait or drop under one mutex. Offer sets the flags,
 * and the event the caller posts comes back through TakePending, which clears them.
 */
#include "app/status_feed.h"

#include <utility>

namespace {

// Whole texts are compared, so "暂停...." does not hold the line.
bool IsRunReport(const QString& text) {
    return text == QStringLiteral("下载完毕") || text == QStringLiteral("下载暂停") ||
           text == QStringLiteral("下载取消");
}

// what a download worker says about its transfer: "正在下载图:…" and "正在下载 […]"
bool IsTransferText(const QString& text) {
    return text.startsWith(QStringLiteral("正在下载"));
}

}  // namespace

StatusFeed::Action StatusFeed::Offer(const QString& text, bool onUiThread) {
    const std::lock_guard lock(mutex_);
    const bool transfer = IsTransferText(text);
    if (IsRunReport(text)) {
        reportHeld_ = true;
    } else if (reportHeld_ && transfer) {
        return Action::Drop;
    }
    if (onUiThread) {
        // An event already on its way then finds nothing to show.
        pending_.reset();
        return Action::ShowNow;
    }
    pending_ = text;
    if (posted_) {
        return Action::Pending;
    }
    if (!transfer) {
        posted_ = true;
        return Action::Post;
    }
    return std::exchange(scheduled_, true) ? Action::Pending : Action::Schedule;
}

std::optional<QString> StatusFeed::TakePending() {
    const std::lock_guard lock(mutex_);
    // Both flags fall together: whichever event runs first takes the text, and a later one finds
    // none.
    posted_ = false;
    scheduled_ = false;
    return std::exchange(pending_, std::nullopt);
}

void StatusFeed::RunBegins() {
    const std::lock_guard lock(mutex_);
    reportHeld_ = false;
}
