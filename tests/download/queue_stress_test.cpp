#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "download/download_queue.h"
#include "picture_server.h"
#include "queue_test_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr int kEntries = 300;

// Gives seven sizes from 1500 to 8100 bytes; id 8 leaves remainder 1 and so gets 2600. The request
// and the final comparison both depend on it.
std::size_t SizeOf(int id) {
    return 1500 + static_cast<std::size_t>(id % 7) * 1100;
}

class QueueStressTest : public QueueTestFixture {
protected:
    void AddAll() {
        for (int id = 1; id <= kEntries; ++id) {
            queue->AddEntry(QueuedAt(server.PictureUrl(id, SizeOf(id))));
        }
    }
    // Reads the rows as the view does, while everything else goes on.
    void ReadRows(std::atomic<bool>& stop) {
        while (!stop) {
            const RowChanges changes = queue->TakeRowChanges();
            for (std::size_t row : changes.changedRows) {
                for (int column = 0; column < kColumnCount; ++column) {
                    queue->CellText(row, column);
                }
            }
            queue->Buttons();
            std::this_thread::sleep_for(2ms);
        }
    }

    PictureServer server{1ms};
};

TEST_F(QueueStressTest, RandomPausesResumesAndCancelsLoseNoPicture) {
    queue->SetThreadCount(15);
    AddAll();
    std::atomic<bool> stopReading{false};
    std::thread reader([this, &stopReading] { ReadRows(stopReading); });

    // The fixed seed repeats the order of the random draws, though thread timing still differs
    // between runs.
    std::mt19937 random(20261218);
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
        switch (random() % 8) {
            case 0:
            case 1:
                queue->StartDownloads();
                break;
            case 2:
                queue->PauseDownloads();
                break;
            case 3:
            case 4:
                queue->ResumeDownloads();
                break;
            case 5:
                queue->CancelDownloads();
                break;
            case 6:
                queue->Redownload(static_cast<int>(random() % kEntries));
                break;
            default:
                // Clearing and refilling stay together so that later commands find a filled list
                // again.
                queue->ClearList();
                AddAll();
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 60));
    }

    for (int attempt = 0; attempt < 20 && CountProgress(u"完成") < kEntries; ++attempt) {
        // The count is taken before the start, so the wait needs a new stop report and cannot be
        // met by an earlier one.
        const int stops = monitor.stops;
        queue->StartDownloads();
        ASSERT_TRUE(WaitUntil([&] { return monitor.stops > stops && queue->BusyCount() == 0; }));
    }
    stopReading = true;
    reader.join();

    ASSERT_EQ(CountProgress(u"完成"), kEntries);
    ASSERT_EQ(folder.Files().size(), static_cast<std::size_t>(kEntries));
    for (int id = 1; id <= kEntries; ++id) {
        ASSERT_EQ(
            TempFolder::Read(folder.Path() / "bar" / "album" / (std::to_string(id) + ".d.jpg")),
            PictureServer::PictureBytes(id, SizeOf(id)))
            << id;
    }
}

}  // namespace
