/*
 * Converts entries to the store's plain records and back. Saving flattens states, statuses and
 * failure kinds to ints; loading casts them back and restores a report only for an entry that had
 * finished, leaving the others as fresh ones.
 */
#include "download/stored_rows.h"

namespace {

// A number no kind has (a damaged file, a later version's kind) reads as Other.
TransferFailure FailureKindOf(int stored) {
    // The range test relies on the kinds being numbered without gaps from None to
    // kLastTransferFailure.
    const bool known = stored >= static_cast<int>(TransferFailure::None) &&
                       stored <= static_cast<int>(kLastTransferFailure);
    return known ? static_cast<TransferFailure>(stored) : TransferFailure::Other;
}

}  // namespace

StoredReport StoredReportOf(const DownloadEntry& entry) {
    // Copied once, so the status, bytes and attempts stored below belong to the same report.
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
    FailureReason failure = entry.Row().Failure();
    stored.failure = static_cast<int>(failure.kind);
    stored.failureStatus = failure.httpStatus;
    stored.failureDetail = std::move(failure.detail);
    return stored;
}

StoredEntry StoredEntryOf(const DownloadEntry& entry) {
    EntryTexts texts = entry.Texts();
    // Filled by position: the order must follow StoredEntry's fields, as a swapped pair of texts
    // could compile unnoticed.
    return {std::move(texts.mediumUrl),  std::move(texts.pictureUrl), std::move(texts.description),
            std::move(texts.albumTitle), std::move(texts.barName),    std::move(texts.referer),
            StoredReportOf(entry)};
}

// Moves out the six texts only; the report inside stored stays intact for RestoredRowOf.
EntryTexts EntryTextsOf(StoredEntry&& stored) {
    return {std::move(stored.mediumUrl),   std::move(stored.pictureUrl),
            std::move(stored.description), std::move(stored.albumTitle),
            std::move(stored.barName),     std::move(stored.referer)};
}

RestoredRow RestoredRowOf(StoredReport&& stored) {
    const auto status = static_cast<RowStatus>(stored.status);
    RestoredRow row;
    // Both must hold: an entry stored as Finished with a status that is not final also comes back
    // Waiting, with its stored target and byte counts dropped.
    if (static_cast<EntryState>(stored.state) != EntryState::Finished || !IsFinal(status)) {
        return row;
    }
    row.state = EntryState::Finished;
    row.report = {stored.bytesDone,      stored.totalBytes, status,
                  stored.elapsedSeconds, stored.attempt,    stored.attempts};
    row.target = std::move(stored.target);
    if (status == RowStatus::Failed) {
        row.failure = {FailureKindOf(stored.failure), stored.failureStatus,
                       std::move(stored.failureDetail)};
    }
    return row;
}
