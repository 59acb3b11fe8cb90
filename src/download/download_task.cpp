#include "download/download_task.h"

#include <chrono>
#include <string>

#include "download/download_queue_status.h"
#include "download/download_settings.h"
#include "download/elapsed_seconds.h"
#include "download/naming_rules.h"
#include "download/picture_file.h"
#include "download/row_texts.h"
#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
#include "net/http_client.h"
#include "settings/timeout_setting.h"
#include "tasks/current_thread_id.h"
#include "tasks/default_info.h"

std::unique_ptr<DownloadTask> DownloadTask::Claim(DownloadHost& host, QueueRows::EntryRef entry,
                                                  int sequenceNumber,
                                                  std::u16string downloadFolder) {
    if (!entry || !entry->TryClaim()) {
        return nullptr;
    }
    return std::unique_ptr<DownloadTask>(
        new DownloadTask(host, std::move(entry), sequenceNumber, std::move(downloadFolder)));
}

DownloadTask::DownloadTask(DownloadHost& host, QueueRows::EntryRef entry, int sequenceNumber,
                           std::u16string downloadFolder)
    : RootMonitor(std::string()),
      sequenceNumber_(sequenceNumber),
      entry_(std::move(entry)),
      downloadFolder_(std::move(downloadFolder)),
      host_(host) {}

DownloadTask::~DownloadTask() {
    entry_->ReleaseClaim();
}

void DownloadTask::run() {
    const auto start = std::chrono::steady_clock::now();
    if (host_.StopRequested()) {
        return;
    }
    DownloadEntry& entry = *entry_;
    const EntryTexts& texts = entry.Texts();
    const RowBefore before{entry.State(), entry.Row().LastReport(), entry.Row().Target()};
    entry.SetState(EntryState::Downloading);
    const std::u16string album = AlbumFolderText(texts.barName, texts.albumTitle);
    host_.monitor.ShowWorkerStatus(static_cast<long>(CurrentThreadId()),
                                   row_texts::WorkerStatus(sequenceNumber_), 0);
    const std::u16string folder = PictureFolder(downloadFolder_, album);
    host_.rows.UpdateRow(entry, 0, 0, RowStatus::Running, {}, ElapsedSeconds(start));

    DownloadQueueStatus status(sequenceNumber_, entry, host_, start);
    PictureFile file(folder);
    const Fetched fetched = Fetch(status, file);
    if (fetched.stopped) {
        PutBack(before);
        return;
    }
    const int64_t size = file.Size();
    host_.rows.UpdateRow(entry, size, size, RowStatus::Running, {}, ElapsedSeconds(start));

    const std::u16string path = folder + u"/" +
                                BuildFileName(CurrentNamingRules(), texts.description,
                                              sequenceNumber_, fetched.extension.text, album);
    const bool saved = fetched.whole && file.Commit(path);
    entry.SetState(EntryState::Finished);
    host_.rows.UpdateRow(
        entry, size, size,
        saved && fetched.extension.recognised ? RowStatus::Done : RowStatus::Failed, path,
        ElapsedSeconds(start));
}

DownloadTask::Fetched DownloadTask::Fetch(DownloadQueueStatus& status, PictureFile& file) const {
    HttpClient client;
    ApplyTimeoutSetting(client);
    client.SetStatus(&status);
    client.SetBodySink(&file);
    const int result = client.Get(entry_->Texts().pictureUrl, false, true);
    // a cut or undecodable body, or one that never had a head, is never saved, so no picture
    // shows as done that is not whole
    return {status.Stopped(), result == 0 && client.HeadArrived() && client.BodyIsComplete(),
            ExtensionFor(client.FindHeader("Content-Type"))};
}

void DownloadTask::PutBack(const RowBefore& before) {
    if (before.state != EntryState::Finished) {
        entry_->SetState(EntryState::Waiting);
        host_.rows.ResetRow(*entry_);
        return;
    }
    const DownloadRow::Report& report = before.report;
    host_.rows.UpdateRow(*entry_, report.bytesDone, report.totalBytes, report.status, before.target,
                         report.elapsedSeconds);
    entry_->SetState(EntryState::Finished);
}

std::unique_ptr<IInfo> DownloadTask::describe() {
    std::string name =
        CharsetTransferUtil::Instance().ToBytes(entry_->Texts().description, kGbkCodePage);
    return std::make_unique<DefaultInfo>(std::move(name), 0, 0, false, 0, false);
}

std::u16string DownloadTask::TaskFolder() const {
    const EntryTexts& texts = entry_->Texts();
    return PictureFolderText(downloadFolder_, AlbumFolderText(texts.barName, texts.albumTitle));
}
