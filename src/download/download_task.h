#pragma once

#include <memory>
#include <string>

#include "download/download_host.h"
#include "download/naming_rules.h"
#include "download/queue_rows.h"
#include "tasks/root_monitor.h"

class DownloadQueueStatus;
class PictureFile;

// Fetches one entry's picture and saves it under the naming rules; run once by a pool worker,
// which deletes it. The task holds its entry's claim for its whole life, so an entry never has
// two tasks at once, and keeps the entry alive when the list is cleared meanwhile.
class DownloadTask final : public RootMonitor {
public:
    // Null when the entry already has a task.
    static std::unique_ptr<DownloadTask> Claim(DownloadHost& host, QueueRows::EntryRef entry,
                                               int sequenceNumber, std::u16string downloadFolder);
    ~DownloadTask() override;

    void run() override;
    bool autoDelete() const override { return true; }
    std::unique_ptr<IInfo> describe() override;

    // The folder the task's file goes to: the folder a resumed run opens.
    std::u16string TaskFolder() const;

private:
    DownloadTask(DownloadHost& host, QueueRows::EntryRef entry, int sequenceNumber,
                 std::u16string downloadFolder);
    struct Fetched {
        bool stopped;  // the transfer was abandoned at a cancel or close
        bool whole;    // the body arrived whole and decoded into the file
        Extension extension;
    };
    // One request for the picture, its body streamed into file.
    Fetched Fetch(DownloadQueueStatus& status, PictureFile& file) const;

    struct RowBefore {
        EntryState state;
        DownloadRow::Report report;
        std::u16string target;
    };
    // After an abandoned transfer the entry is as it was before the task: a finished entry keeps
    // its file and texts; any other goes back to the waiting texts and the next start fetches it.
    void PutBack(const RowBefore& before);

    const int sequenceNumber_;
    const QueueRows::EntryRef entry_;
    const std::u16string downloadFolder_;
    DownloadHost& host_;
};
