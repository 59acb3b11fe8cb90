/*
 * Keeps at most one waiting text and answers, under one mutex, how the caller must deliver it;
 * Offer fills the slot and TakePending empties it.
 */
#include "app/status_feed.h"

#include <utility>

StatusFeed::Action StatusFeed::Offer(const QString& text, Kind kind, bool onUiThread) {
    const std::lock_guard lock(mutex_);
    const bool transfer = kind == Kind::Transfer;
    if (kind == Kind::RunReport) {
        reportHeld_ = true;
    } else if (reportHeld_ && transfer) {
        return Action::Drop;
    }
    if (onUiThread) {
        // An older text still waiting would otherwise replace this one when its event arrives.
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
    // Both flags fall together, since whichever event comes first takes the one text.
    posted_ = false;
    scheduled_ = false;
    return std::exchange(pending_, std::nullopt);
}

void StatusFeed::RunBegins() {
    const std::lock_guard lock(mutex_);
    reportHeld_ = false;
}
