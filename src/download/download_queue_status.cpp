#include "download/download_queue_status.h"

#include "download/elapsed_seconds.h"
#include "download/row_texts.h"

DownloadQueueStatus::DownloadQueueStatus(int sequenceNumber, DownloadEntry& entry,
                                         DownloadHost& host,
                                         std::chrono::steady_clock::time_point startTime)
    : sequenceNumber_(sequenceNumber), entry_(entry), host_(host), startTime_(startTime) {}

void DownloadQueueStatus::ReportProgress(std::int32_t announcedLength, std::int32_t received) {
    // a redirect starts the count again
    const std::int32_t arrived = received >= lastReceived_ ? received - lastReceived_ : received;
    lastReceived_ = received;
    if (!host_.AwaitBytesSlot(arrived)) {
        stopped_ = true;
    }
    host_.rows.UpdateRow(entry_, received, announcedLength, RowStatus::Running, {},
                         ElapsedSeconds(startTime_));
    if (++reportCount_ % 5 == 0) {
        host_.monitor.SetStatusText(
            row_texts::Downloading(sequenceNumber_, received, entry_.Text(EntryText::Description)));
    }
}

bool DownloadQueueStatus::ShouldStop() {
    if (host_.StopRequested()) {
        stopped_ = true;
    }
    return stopped_;
}
