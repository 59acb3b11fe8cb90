#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "download/album_record_file.h"
#include "download/download_host.h"
#include "download/naming_rules.h"
#include "download/queue_rows.h"
#include "download/run_tally.h"
#include "net/transfer_failure.h"
#include "store/archive_record.h"
#include "tasks/root_monitor.h"

class DownloadQueueStatus;
class PictureFile;

// Whether a task may skip a picture the archive says was fetched before and whose file is still
// there (when the queue's options skip such pictures), or always fetches it.
enum class FetchMode { SkipFetched, Always };

// Fetches one entry's picture and saves it under the naming rules; run once by a pool worker,
// which deletes it. The task holds its entry's claim for its whole life, so an entry never has
// two tasks at once, and keeps the entry alive when the list is cleared meanwhile.
class DownloadTask final : public RootMonitor {
public:
    // Null when the entry already has a task. The task counts its outcome into tally, when given.
    static std::unique_ptr<DownloadTask> Claim(DownloadHost& host, QueueRows::EntryRef entry,
                                               int sequenceNumber, std::u16string downloadFolder,
                                               FetchMode mode = FetchMode::Always,
                                               std::shared_ptr<RunTally> tally = nullptr);
    ~DownloadTask() override;

    void run() override;
    bool autoDelete() const override { return true; }
    std::unique_ptr<IInfo> describe() override;

    // The folder the task's file goes to: the folder a resumed run opens.
    std::u16string TaskFolder() const;
    // The tally of the run that made the task, which a resumed run goes on with.
    const std::shared_ptr<RunTally>& Tally() const { return tally_; }

private:
    DownloadTask(DownloadHost& host, QueueRows::EntryRef entry, int sequenceNumber,
                 std::u16string downloadFolder, FetchMode mode, std::shared_ptr<RunTally> tally);
    struct RowBefore {
        EntryState state;
        DownloadRow::Report report;
        std::u16string target;
        FailureReason failure;
    };
    struct Fetched {
        bool stopped = false;  // the transfer was abandoned at a cancel or close
        bool whole = false;    // the body arrived whole and decoded into the file
        Extension extension;
        int statusCode = 0;
        bool answered = false;  // a head came: the host is there, whatever it said
        FailureReason failure;  // the exchange's, when the body did not arrive whole
        std::string contentType;
        std::string retryAfter;
    };
    // One request for the picture, its body streamed into file.
    Fetched Fetch(DownloadQueueStatus& status, PictureFile& file) const;
    // The back-off before retry number attempt; false when a stop came first.
    bool WaitBeforeRetry(int attempt) const;
    // While no worker reaches the host: until it answers or it is this task's turn to try it;
    // false when a stop came first.
    bool AwaitHost() const;
    static bool HostUnreachable(const Fetched& fetched);
    // Tells the host's outage of the try; true when the host is down and the try is to be made
    // again without spending a retry.
    bool WaitsForHost(const Fetched& fetched, int retries) const;
    // The archive's record of the picture, when the run skips pictures fetched before.
    std::optional<ArchiveRecord> ArchivedRecord() const;
    // Waits while the picture's host is held; false when the task has ended meanwhile: put back
    // at a stop, or handed on to the paused tasks at a pause.
    bool AwaitHeldHost(const std::u16string& host, const RowBefore& before);
    // A task for the same entry that takes over this one's claim, for the resume to run.
    std::unique_ptr<DownloadTask> HandOver();
    // Finishes the row as "跳过" with the existing file when the archive has the picture.
    bool SkipWhenFetched(const std::optional<ArchiveRecord>& record,
                         std::chrono::steady_clock::time_point start);
    // The path a picture fetched again goes back to: its recorded file's, when that lies in the
    // download folder and nothing is there now; else empty, and the naming rules name it.
    std::u16string WriteBackPath(const std::optional<ArchiveRecord>& record) const;
    // Recorded before the row shows it done, so a stored "完成" always has its archive record.
    void RecordFetched(const std::u16string& path, int64_t size);
    // Into the album.json of the task's folder, when the queue's options write one.
    void RecordInAlbum(AlbumRecordEntry picture);

    // After an abandoned transfer the entry is as it was before the task: a finished entry keeps
    // its file and texts; any other goes back to the waiting texts and the next start fetches it.
    void PutBack(const RowBefore& before);

    const int sequenceNumber_;
    const QueueRows::EntryRef entry_;
    const std::u16string downloadFolder_;
    const FetchMode mode_;
    const std::shared_ptr<RunTally> tally_;
    DownloadHost& host_;
    // the claim went on to the task HandOver made
    bool handedOver_ = false;
};
