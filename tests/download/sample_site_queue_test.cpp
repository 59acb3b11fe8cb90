/*
 * Runs the download queue against the sample site: an album is read from the site, its pictures
 * become queue rows, worker threads save them, and each saved file is compared with the bytes a
 * separate client gets for the same address. The tests follow a run through its stop reports,
 * which are counted from the start of the test, so a second run is awaited with WaitForStops(2).
 * After a pause or cancel they also wait for BusyCount to reach zero before they judge how many
 * rows are done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "download/naming_rules.h"
#include "net/web_client.h"
#include "queue_test_fixture.h"
#include "settings/file_system_path.h"
#include "site/album_page.h"
#include "site/picture_list.h"
#include "support/sample_site_suite.h"

namespace {

constexpr char16_t kBar[] = u"风景";

class SampleSiteQueueTest : public SampleSiteSuite<QueueTestFixture> {
protected:
    // Looks at the first page of the bar only. A missing title marks the test as failed but does
    // not end it, and the caller goes on with an empty record.
    AlbumRecord Album(const std::u16string& title) {
        WebClient client;
        std::vector<AlbumRecord> albums;
        AlbumTotals totals;
        ReadAlbumPage(client, 1, kBar, albums, totals);
        for (const AlbumRecord& album : albums) {
            if (album.title == title) {
                return album;
            }
        }
        ADD_FAILURE() << "no album " << FileSystemPath(title);
        return {};
    }

    // As the album view does: every picture of the album becomes one entry.
    void Queue(const AlbumRecord& album) {
        WebClient client;
        ReadAlbumPictures(client, album, album.pictureCount,
                          [this](const std::vector<PictureRecord>& page) {
                              for (const PictureRecord& picture : page) {
                                  // Rows keep the order in which the pictures arrive, and that
                                  // order gives the sequence numbers in the file names.
                                  queue->AddEntry({picture, kBar, {}, {}});
                              }
                          });
    }

    void Start(int threads) {
        queue->SetThreadCount(threads);
        queue->StartDownloads();
    }

    int Done() const { return CountProgress(u"完成"); }

    // Every row done, saved under the name the rules give it, with the bytes the forum serves.
    void ExpectEverySavedAsServed() {
        const std::size_t rows = queue->RowCount();
        // One file per row: a leftover partial file, or two rows saved under one name, would break
        // the equality.
        EXPECT_EQ(folder.Files().size(), rows);
        for (std::size_t row = 0; row < rows; ++row) {
            SCOPED_TRACE(row);
            ASSERT_EQ(Cell(row, kProgressColumn), u"完成");
            WebClient client;
            // The fetch must come first, because the expected extension is taken from the
            // Content-Type of this answer.
            ASSERT_EQ(client.Get(queue->PictureUrl(row), false, true), 0);
            const std::u16string album = AlbumFolderText(kBar, Cell(row, kAlbumColumn));
            const std::u16string expected =
                PictureFolderText(folder.Text(), album) + u"/" +
                BuildFileName(NamingRules(), Cell(row, kTaskColumn), static_cast<int>(row) + 1,
                              ExtensionFor(client.FindHeader("Content-Type")).text, album);
            ASSERT_EQ(FileSystemPath(Cell(row, kTargetColumn)), FileSystemPath(expected));
            ASSERT_EQ(TempFolder::Read(FileSystemPath(expected)), client.Body());
        }
    }

    // How often each task began its work, by sequence number.
    std::map<int, int> TaskStarts() const {
        std::map<int, int> starts;
        const std::u16string prefix = u"正在下载图:";
        for (const std::u16string& text : monitor.StatusTexts()) {
            if (text.starts_with(prefix)) {
                // A number not seen before starts at zero, so the result holds exactly the tasks
                // that began.
                ++starts[std::stoi(FileSystemPath(text.substr(prefix.size())))];
            }
        }
        return starts;
    }
};

TEST_F(SampleSiteQueueTest, TwoAlbumsAreSavedWithSequenceNumbersAcrossBoth) {
    Queue(Album(u"雪山"));
    Queue(Album(u"山/水"));
    ASSERT_EQ(queue->RowCount(), 41u);
    Start(5);
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载完毕");
    ExpectEverySavedAsServed();
    const std::u16string last = Cell(40, kTargetColumn);
    // Keeps the last slash and three characters after it, so "/41.jpg" is cut to "/41." and the
    // extension does not matter. Row 40 has number 41, counted on from the first album.
    EXPECT_EQ(FileSystemPath(last.substr(0, last.rfind(u'/') + 4)),
              FileSystemPath(folder.Text() + u"/风景/山/水/41."));
    EXPECT_EQ(folders.Opened(), std::vector<std::u16string>{folder.Text() + u"/风景"});
}

TEST_F(SampleSiteQueueTest, PausedRunResumesAndEveryPictureArrivesOnce) {
    Queue(Album(u"秋日山谷"));
    ASSERT_EQ(queue->RowCount(), 450u);
    Start(15);
    // Thirty of 450 rows leave plenty to do, so the pause falls inside the run.
    ASSERT_TRUE(WaitUntil([this] { return Done() >= 30; }));
    queue->PauseDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载暂停");
    ASSERT_TRUE(WaitUntil([this] { return queue->BusyCount() == 0; }));
    EXPECT_LT(Done(), 450);

    queue->ResumeDownloads();
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    const std::map<int, int> starts = TaskStarts();
    EXPECT_EQ(starts.size(), 450u);
    // The starts of both runs are added up here, so a picture begun again after the pause would
    // show as 2.
    EXPECT_TRUE(std::all_of(starts.begin(), starts.end(),
                            [](const auto& start) { return start.second == 1; }));
    ExpectEverySavedAsServed();
}

TEST_F(SampleSiteQueueTest, CancelledRunIsCompletedByTheNextStart) {
    Queue(Album(u"森林"));
    Start(5);
    ASSERT_TRUE(WaitUntil([this] { return Done() >= 10; }));
    queue->CancelDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载取消");
    ASSERT_TRUE(WaitUntil([this] { return queue->BusyCount() == 0; }));
    EXPECT_LT(Done(), 100);

    // A plain start, not a resume, has to finish the rows the cancel left open.
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    ExpectEverySavedAsServed();
}

TEST_F(SampleSiteQueueTest, OneEntryIsFetchedAgain) {
    Queue(Album(u"【无】"));
    Start(5);
    ASSERT_TRUE(WaitForStops(1));
    const std::string saved = FileSystemPath(Cell(1, kTargetColumn));
    const std::string bytes = TempFolder::Read(saved);
    // With the file gone, the comparison below can succeed only if the picture was written again.
    std::filesystem::remove(saved);

    queue->Redownload(1);
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(TempFolder::Read(saved), bytes);
    // Row 1 has sequence number 2; it began once in the full run and once in the repeat.
    EXPECT_EQ(TaskStarts()[2], 2);
    ExpectEverySavedAsServed();
}

}  // namespace
