#include "download/download_task.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "download/download_queue_status.h"
#include "download/download_settings.h"
#include "download/elapsed_seconds.h"
#include "download/naming_rules.h"
#include "download/path_component.h"
#include "download/paused_tasks.h"
#include "download/picture_file.h"
#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
#include "net/retry_after.h"
#include "net/web_client.h"
#include "settings/file_system_path.h"
#include "settings/timeout_setting.h"
#include "store/vantrel_store.h"
#include "tasks/default_info.h"

namespace {

bool IsSuccessStatus(int statusCode) {
    return statusCode >= 200 && statusCode <= 299;
}

// Too many requests, or the service unavailable for now: asked again after its Retry-After.
bool AsksToWait(int statusCode) {
    return statusCode == 429 || statusCode == 503;
}

// "scheme://host:port" of an address, lower case: whom a hold is on.
std::u16string HostOf(std::u16string_view url) {
    const std::size_t scheme = url.find(u"://");
    const std::size_t from = scheme == std::u16string_view::npos ? 0 : scheme + 3;
    std::u16string host(url.substr(0, url.find_first_of(u"/?#", from)));
    for (char16_t& c : host) {
        c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return host;
}

// committed: the file was named; false also when the answer never came whole.
FailureReason WhyFailed(const FailureReason& exchange, int statusCode, bool whole,
                        const PictureFile& file, bool committed, const std::string& contentType) {
    if (file.Failed() || (whole && !committed)) {
        return file.Failure();
    }
    if (!whole) {
        return exchange.Failed() ? exchange : FailureReason{TransferFailure::Other, 0, {}};
    }
    if (statusCode == 0) {
        return {TransferFailure::BadAnswer, 0, {}};
    }
    if (!IsSuccessStatus(statusCode)) {
        return {TransferFailure::HttpStatus, statusCode, {}};
    }
    const std::size_t first = contentType.find_first_not_of(" \t");
    const std::size_t last = contentType.find_last_not_of(" \t");
    return {
        TransferFailure::NotAnImage, 0,
        first == std::string::npos ? std::string() : contentType.substr(first, last - first + 1)};
}

}  // namespace

// Refused, unreachable, unknown, or silent before any answer: the host, not the picture.
bool DownloadTask::HostUnreachable(const Fetched& fetched) {
    switch (fetched.failure.kind) {
        case TransferFailure::Refused:
        case TransferFailure::Unreachable:
        case TransferFailure::UnknownHost:
            return true;
        case TransferFailure::TimedOut:
            return !fetched.answered;
        default:
            return false;
    }
}

std::unique_ptr<DownloadTask> DownloadTask::Claim(DownloadHost& host, QueueRows::EntryRef entry,
                                                  int sequenceNumber, std::u16string downloadFolder,
                                                  FetchMode mode, std::shared_ptr<RunTally> tally) {
    if (!entry || !entry->TryClaim()) {
        return nullptr;
    }
    return std::unique_ptr<DownloadTask>(new DownloadTask(
        host, std::move(entry), sequenceNumber, std::move(downloadFolder), mode, std::move(tally)));
}

DownloadTask::DownloadTask(DownloadHost& host, QueueRows::EntryRef entry, int sequenceNumber,
                           std::u16string downloadFolder, FetchMode mode,
                           std::shared_ptr<RunTally> tally)
    : RootMonitor(std::string()),
      sequenceNumber_(sequenceNumber),
      entry_(std::move(entry)),
      downloadFolder_(std::move(downloadFolder)),
      mode_(mode),
      tally_(std::move(tally)),
      host_(host) {}

DownloadTask::~DownloadTask() {
    if (!handedOver_) {
        entry_->ReleaseClaim();
    }
    // a run may be waiting to offer the entry once its task lets go
    host_.control.Wake();
}

void DownloadTask::run() {
    const auto start = std::chrono::steady_clock::now();
    if (host_.StopRequested()) {
        return;
    }
    DownloadEntry& entry = *entry_;
    const RowBefore before{entry.State(), entry.Row().LastReport(), entry.Row().Target(),
                           entry.Row().Failure()};
    entry.SetState(EntryState::Downloading);
    const std::optional<ArchiveRecord> archived = ArchivedRecord();
    if (SkipWhenFetched(archived, start)) {
        return;
    }
    // each text is unpacked on its own: the task needs only a few of them
    const std::u16string album =
        AlbumFolderText(entry.Text(EntryText::BarName), entry.Text(EntryText::AlbumTitle));
    host_.monitor.ShowWorkerStatus({sequenceNumber_});
    const std::u16string writeBack = WriteBackPath(archived);
    const std::u16string folder = writeBack.empty() ? PictureFolder(downloadFolder_, album)
                                                    : writeBack.substr(0, writeBack.rfind(u'/'));
    host_.rows.UpdateRow(entry, 0, 0, RowStatus::Running, {}, ElapsedSeconds(start));

    DownloadQueueStatus status(sequenceNumber_, entry, host_, start);
    // the folder is looked at once a run, so one removed since is made again here
    PictureFile file(folder, PictureFile::MissingFolder::Made);
    const int retries = host_.policy != nullptr ? host_.policy->Options().retries : 0;
    const std::u16string host = HostOf(entry.Text(EntryText::PictureUrl));
    Fetched fetched;
    for (int attempt = 0;;) {
        if (!AwaitHeldHost(host, before)) {
            return;
        }
        if (!AwaitHost() || !host_.AwaitRequestSlot()) {
            PutBack(before);
            return;
        }
        fetched = Fetch(status, file);
        if (fetched.stopped) {
            PutBack(before);
            return;
        }
        if (WaitsForHost(fetched, retries)) {
            continue;
        }
        // a transfer without a whole answer is retried, and an answer that asks to wait; any
        // other whole one keeps its outcome, and a file that could not be written is the disk's
        const bool asksToWait = fetched.whole && AsksToWait(fetched.statusCode);
        if ((fetched.whole && !asksToWait) || attempt == retries || file.Failed()) {
            break;
        }
        ++attempt;
        if (asksToWait) {
            // every worker of the queue leaves the host alone until then, this one too
            const auto wait = RetryAfterWait(fetched.retryAfter, std::chrono::system_clock::now());
            host_.policy->Limiter().HoldHost(host, std::chrono::steady_clock::now() + wait);
        }
        host_.rows.ShowRetry(entry, attempt, retries, ElapsedSeconds(start));
        if (!asksToWait && !WaitBeforeRetry(attempt)) {
            PutBack(before);
            return;
        }
    }
    const int64_t size = file.Size();
    host_.rows.UpdateRow(entry, size, size, RowStatus::Running, {}, ElapsedSeconds(start));

    // only a 2xx answer is a picture: any other is kept as an error page, without an extension
    const bool answered = IsSuccessStatus(fetched.statusCode);
    const std::u16string extension = answered ? fetched.extension.text : std::u16string();
    // a picture written back keeps its recorded name while its type keeps its extension
    const bool sameName = !writeBack.empty() && answered && fetched.extension.recognised &&
                          writeBack.ends_with(extension);
    const std::u16string path =
        sameName ? writeBack
                 : PicturePath(folder, BuildFileName(CurrentNamingRules(),
                                                     entry.Text(EntryText::Description),
                                                     sequenceNumber_, extension, album));
    const bool committed = fetched.whole && file.Commit(path);
    const bool done = committed && answered && fetched.extension.recognised;
    if (done) {
        RecordFetched(path, size);
    }
    entry.SetState(EntryState::Finished);
    if (done) {
        host_.rows.UpdateRow(entry, size, size, RowStatus::Done, path, ElapsedSeconds(start));
        if (tally_) {
            tally_->Finished(RowStatus::Done);
        }
        return;
    }
    const FailureReason reason = WhyFailed(fetched.failure, fetched.statusCode, fetched.whole, file,
                                           committed, fetched.contentType);
    if (tally_) {
        tally_->Failed({sequenceNumber_, entry.Text(EntryText::Description),
                        entry.Text(EntryText::PictureUrl), reason});
    }
    host_.rows.FailRow(entry, size, size, path, ElapsedSeconds(start), reason);
}

DownloadTask::Fetched DownloadTask::Fetch(DownloadQueueStatus& status, PictureFile& file) const {
    WebClient client;
    ApplyTimeoutSetting(client);
    client.SetStatus(&status);
    client.SetBodySink(&file);
    const int result = client.Get(entry_->Text(EntryText::PictureUrl), false, true);
    // a cut or undecodable body, or one that never had a head, is never saved, so no picture
    // shows as done that is not whole
    const std::string contentType = client.FindHeader("Content-Type");
    return {status.Stopped(),
            result == 0 && client.HeadArrived() && client.BodyIsComplete(),
            ExtensionFor(contentType),
            client.StatusCode(),
            client.HeadArrived(),
            client.Failure(),
            contentType,
            client.FindHeader("Retry-After")};
}

bool DownloadTask::WaitBeforeRetry(int attempt) const {
    return host_.control.SleepFor(FetchPolicy::RetryDelay(attempt),
                                  [this] { return host_.StopRequested(); });
}

bool DownloadTask::AwaitHeldHost(const std::u16string& host, const RowBefore& before) {
    if (host_.AwaitHeldHost(host)) {
        return true;
    }
    PutBack(before);
    if (!host_.StopRequested() && host_.paused != nullptr) {
        host_.paused->Append(HandOver());
    }
    return false;
}

std::unique_ptr<DownloadTask> DownloadTask::HandOver() {
    handedOver_ = true;
    return std::unique_ptr<DownloadTask>(
        new DownloadTask(host_, entry_, sequenceNumber_, downloadFolder_, mode_, tally_));
}

std::optional<ArchiveRecord> DownloadTask::ArchivedRecord() const {
    if (mode_ != FetchMode::SkipFetched || host_.journal == nullptr || host_.policy == nullptr ||
        !host_.policy->Options().skipFetched) {
        return std::nullopt;
    }
    return host_.journal->FindFetched(entry_->Text(EntryText::PictureUrl));
}

bool DownloadTask::AwaitHost() const {
    return host_.policy == nullptr || host_.policy->Outage().AwaitHost(host_.control, [this] {
        return host_.StopRequested();
    }) != HostOutage::Turn::kStopped;
}

bool DownloadTask::WaitsForHost(const Fetched& fetched, int retries) const {
    // without retries every failure stays one, as without a policy
    if (host_.policy == nullptr || retries == 0) {
        return false;
    }
    HostOutage& outage = host_.policy->Outage();
    if (!HostUnreachable(fetched)) {
        if (fetched.answered && outage.Answered()) {
            host_.control.Wake();
            host_.monitor.ReportHost({true});
        }
        return false;
    }
    if (outage.Unreachable()) {
        host_.monitor.ReportHost({false});
    }
    return outage.IsDown();
}

bool DownloadTask::SkipWhenFetched(const std::optional<ArchiveRecord>& record,
                                   std::chrono::steady_clock::time_point start) {
    if (!record || !StillOnDisk(*record)) {
        return false;
    }
    entry_->SetState(EntryState::Finished);
    host_.rows.UpdateRow(*entry_, record->size, record->size, RowStatus::Skipped, record->file,
                         ElapsedSeconds(start));
    RecordInAlbum({entry_->Text(EntryText::Description), record->pictureUrl, record->file,
                   record->size, record->fetchedAt, true});
    if (tally_) {
        tally_->Finished(RowStatus::Skipped);
    }
    return true;
}

std::u16string DownloadTask::WriteBackPath(const std::optional<ArchiveRecord>& record) const {
    // a file there now is the user's, whatever its size: it is never replaced
    struct stat there;
    if (!record || !path_component::LiesWithin(downloadFolder_, record->file) ||
        lstat(FileSystemPath(record->file).c_str(), &there) == 0 || errno != ENOENT) {
        return {};
    }
    return record->file;
}

void DownloadTask::RecordFetched(const std::u16string& path, int64_t size) {
    const auto now = static_cast<int64_t>(std::time(nullptr));
    if (host_.journal != nullptr) {
        host_.journal->PictureFetched({entry_->Text(EntryText::PictureUrl), path, size, now});
    }
    RecordInAlbum({entry_->Text(EntryText::Description), entry_->Text(EntryText::PictureUrl), path,
                   size, now, false});
}

void DownloadTask::RecordInAlbum(AlbumRecordEntry picture) {
    if (host_.albumRecords == nullptr || host_.policy == nullptr ||
        !host_.policy->Options().writeInfo) {
        return;
    }
    const std::u16string bar = entry_->Text(EntryText::BarName);
    const std::u16string title = entry_->Text(EntryText::AlbumTitle);
    host_.albumRecords->PictureEnded(TaskFolder(), bar, title, std::move(picture));
}

void DownloadTask::PutBack(const RowBefore& before) {
    if (before.state != EntryState::Finished) {
        entry_->SetState(EntryState::Waiting);
        host_.rows.ResetRow(*entry_);
        return;
    }
    const DownloadRow::Report& report = before.report;
    if (report.status == RowStatus::Failed) {
        host_.rows.FailRow(*entry_, report.bytesDone, report.totalBytes, before.target,
                           report.elapsedSeconds, before.failure);
    } else {
        host_.rows.UpdateRow(*entry_, report.bytesDone, report.totalBytes, report.status,
                             before.target, report.elapsedSeconds);
    }
    entry_->SetState(EntryState::Finished);
}

std::unique_ptr<IInfo> DownloadTask::describe() {
    std::string name =
        CharsetTransferUtil::Instance().ToBytes(entry_->Text(EntryText::Description), kGbkCodePage);
    return std::make_unique<DefaultInfo>(std::move(name), 0, 0, false, 0, false);
}

// Needs only the entry's texts and the download folder, so it also answers for a held-back task
// that has never run, as ResumeRun asks it to.
std::u16string DownloadTask::TaskFolder() const {
    return PictureFolderText(downloadFolder_, AlbumFolderText(entry_->Text(EntryText::BarName),
                                                              entry_->Text(EntryText::AlbumTitle)));
}
