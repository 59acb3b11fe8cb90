#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "download/packed_texts.h"
#include "download/row_progress.h"
#include "download/row_status.h"
#include "net/transfer_failure.h"

// The last report written into one row (cells 2 to 7). Workers write it once per received block
// under a short lock; the cell texts are derived from it when they are read.
class DownloadRow {
public:
    struct Report {
        int64_t bytesDone = 0;
        int64_t totalBytes = 0;
        RowStatus status = RowStatus::Waiting;
        double elapsedSeconds = 0;
        // for Retrying: the attempt about to be made, of how many retries
        int attempt = 0;
        int attempts = 0;
    };

    // The target is kept only for final reports; other reports leave the previous one.
    void Write(const Report& report, const std::u16string& target);
    // A final Failed report with its reason.
    void Fail(const Report& report, const std::u16string& target, const FailureReason& reason);
    // Back to the texts of a freshly added row, target included.
    void Reset();
    // All at once, as a stored row comes back; the reason counts only for a Failed report.
    void Restore(const Report& report, const std::u16string& target, const FailureReason& failure);

    Report LastReport() const;
    std::u16string Target() const;
    // Why the row failed; None unless its last report is Failed.
    FailureReason Failure() const;
    std::u16string CellText(int column, int sequenceNumber) const;
    RowProgress Progress() const;

    // True when the row was clean: the caller then records it as changed.
    bool MarkDirty() { return !dirty_.exchange(true, std::memory_order_acq_rel); }
    void ClearDirty() { dirty_.store(false, std::memory_order_release); }
    // The same for the store's record of the row.
    bool MarkUnsaved() { return !unsaved_.exchange(true, std::memory_order_acq_rel); }
    void ClearUnsaved() { unsaved_.store(false, std::memory_order_release); }

private:
    // A row is locked only to copy a report in or out, so a spinning flag of one byte serves
    // where a mutex would take forty for each of a million rows.
    class Lock {
    public:
        explicit Lock(const DownloadRow& row);
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock();

    private:
        std::atomic<bool>& locked_;
    };

    Report report_;
    PackedTexts target_;
    // apart from the report, which workers copy once per block: only a failed row holds one
    std::unique_ptr<const FailureReason> failure_;
    mutable std::atomic<bool> locked_{false};
    std::atomic<bool> dirty_{false};
    std::atomic<bool> unsaved_{false};
};
