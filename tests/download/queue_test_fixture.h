#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "download/download_queue.h"
#include "fake_desktop_services.h"
#include "fake_status_monitor.h"
#include "temp_folder.h"

// A queue downloading into a fresh folder, with the main window and the desktop recorded.
class QueueTestFixture : public testing::Test {
protected:
    QueueTestFixture();
    ~QueueTestFixture() override;

    // Polls until done answers true; false after the time-out.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until the runs have reported stopping count times in all.
    bool WaitForStops(int count);
    std::u16string Cell(std::size_t row, int column) const { return queue->CellText(row, column); }
    int CountProgress(const std::u16string& text) const;
    // The last of the runs' reports in the status line; workers may have written after it.
    std::u16string LastReport() const;

    FakeStatusMonitor monitor;
    FakeDesktopServices desktop;
    TempFolder folder;
    std::unique_ptr<DownloadQueue> queue;
};
