#include "download/stored_rows.h"

StoredReport StoredReportOf(const DownloadEntry& entry) {
    const DownloadRow::Report report = entry.Row().LastReport();
    StoredReport stored;
    stored.sequence = entry.SequenceNumber();
    stored.state = static_cast<int>(entry.State());
    stored.status = static_cast<int>(report.status);
    stored.bytesDone = report.bytesDone;
    stored.totalBytes = report.totalBytes;
    stored.elapsedSeconds = report.elapsedSeconds;
    stored.attempt = report.attempt;
    stored.attempts = report.attempts;
    stored.target = entry.Row().Target();
    return stored;
}

StoredEntry StoredEntryOf(const DownloadEntry& entry) {
    EntryTexts texts = entry.Texts();
    return {std::move(texts.mediumUrl),  std::move(texts.pictureUrl), std::move(texts.description),
            std::move(texts.albumTitle), std::move(texts.barName),    std::move(texts.referer),
            StoredReportOf(entry)};
}

EntryTexts EntryTextsOf(StoredEntry&& stored) {
    return {std::move(stored.mediumUrl),   std::move(stored.pictureUrl),
            std::move(stored.description), std::move(stored.albumTitle),
            std::move(stored.barName),     std::move(stored.referer)};
}

RestoredRow RestoredRowOf(StoredReport&& stored) {
    const auto status = static_cast<RowStatus>(stored.status);
    RestoredRow row;
    if (static_cast<EntryState>(stored.state) != EntryState::Finished || !IsFinal(status)) {
        return row;
    }
    row.state = EntryState::Finished;
    row.report = {stored.bytesDone,      stored.totalBytes, status,
                  stored.elapsedSeconds, stored.attempt,    stored.attempts};
    row.target = std::move(stored.target);
    return row;
}
