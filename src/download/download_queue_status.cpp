#include "download/download_queue_status.h"

#include "download/elapsed_seconds.h"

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
        if (!description_) {
            description_ = entry_.Text(EntryText::Description);
        }
        host_.monitor.ReportTransfer({sequenceNumber_, received, *description_});
    }
}

bool DownloadQueueStatus::ShouldStop() {
    if (host_.StopRequested()) {
        stopped_ = true;
    }
    return stopped_;
}
