#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "download/download_queue.h"
#include "support/queued_at.h"
#include "support/recording_folder_opener.h"
#include "support/recording_queue_monitor.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

// A queue downloading into a fresh folder, with its monitor and the folders it opens recorded.
class QueueTestFixture : public testing::Test {
protected:
    QueueTestFixture();
    ~QueueTestFixture() override;

    // Waits until the runs have reported stopping count times in all.
    bool WaitForStops(int count);
    std::u16string Cell(std::size_t row, int column) const { return queue->CellText(row, column); }
    int CountProgress(const std::u16string& text) const;
    // The last of the runs' reports in the status line; workers may have written after it.
    std::u16string LastReport() const;

    RecordingQueueMonitor monitor;
    RecordingFolderOpener folders;
    TempFolder folder;
    std::unique_ptr<DownloadQueue> queue;
};
