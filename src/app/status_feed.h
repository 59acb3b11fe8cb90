#pragma once

#include <mutex>
#include <optional>

#include <QString>

// Decides what the status line shows of the texts sent to it from every thread. Texts from
// background threads are coalesced: the line shows the latest, one posted event at a time, and a
// text the user-interface thread shows at once is never replaced by an older one posted before.
// Workers' transfer texts may wait for the line's next turn; any other text is posted at once,
// even past a transfer text that is waiting.
// A queue run's report holds the line against the transfer texts of workers that are still
// finishing after it, until the next run begins.
class StatusFeed {
public:
    enum class Action {
        Drop,      // not shown at all
        ShowNow,   // the caller, on the user-interface thread, shows it
        Post,      // kept as pending; the caller posts one event that takes it
        Schedule,  // kept as pending; the caller posts one event that takes it in the line's turn
        Pending,   // kept as pending; an event is on its way
    };

    enum class Kind {
        Plain,      // any other text
        Transfer,   // a worker's word on its transfer
        RunReport,  // a queue run's end
    };

    Action Offer(const QString& text, Kind kind, bool onUiThread);
    // The pending text, for the posted event; none when a newer text was shown meanwhile.
    std::optional<QString> TakePending();
    // A start, resume or single refetch: its workers' texts are news again.
    void RunBegins();

private:
    std::mutex mutex_;
    std::optional<QString> pending_;
    bool posted_ = false;
    bool scheduled_ = false;
    bool reportHeld_ = false;
};
