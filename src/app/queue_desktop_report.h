#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "download/queue_monitor.h"

class DownloadQueue;
class IDesktopNotices;

// Tells the desktop how the queue's runs go: the progress on the task bar entry while a run
// lasts, read from the queue's rows, and a notification with its bars and what the run did when
// it ends unseen. Used on the user-interface thread, but for AddBar.
class QueueDesktopReport final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueueDesktopReport)

public:
    // The task bar entry follows the rows at most this often.
    static constexpr int kProgressIntervalMs = 250;

    QueueDesktopReport(IDesktopNotices& notices, const DownloadQueue& queue,
                       QObject* parent = nullptr);

    struct Tally {
        int rows = 0;
        int finished = 0;
        int done = 0;
        int failed = 0;
    };

    // Any thread: a picture of the bar was added to the queue.
    void AddBar(const std::u16string& barName);
    // Any thread: the rows as they stand now.
    Tally CountRows() const;
    // Shows the rows as they stood when the run began, however late the run's start is told.
    void RunBegins(const Tally& atStart);
    void RowsChanged();
    // What the run that is ending did, heard before it ends.
    void RunCounted(const RunCounts& counts);
    void RunEnds(bool seen);

private:
    void ShowProgress();
    void Show(const Tally& tally);
    std::u16string BarsText();

    IDesktopNotices& notices_;
    const DownloadQueue& queue_;
    QTimer progressTimer_;
    bool running_ = false;
    RunCounts counted_;
    std::mutex barsMutex_;
    std::vector<std::u16string> bars_;
};
