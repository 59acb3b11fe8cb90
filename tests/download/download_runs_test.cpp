#include "download/download_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "download/download_task.h"
#include "download/row_status.h"
#include "picture_server.h"
#include "support/recording_folder_opener.h"
#include "support/recording_queue_monitor.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "tasks/i_monitor.h"
#include "tasks/thread_pool.h"

namespace {

// The runs of a queue of two pictures, without the queue around them, so that a test can hold an
// entry's claim as a task of an earlier run does.
class DownloadRunsTest : public testing::Test {
protected:
    DownloadRunsTest() {
        for (int id : {1, 2}) {
            rows.Add({u"m", server.PictureUrl(id, 3000), u"d", u"album", u"bar", u""});
        }
    }
    ~DownloadRunsTest() override {
        for (IMonitor* task : pool.shutdown()) {
            delete task;
        }
    }

    PictureServer server;
    TempFolder folder;
    RecordingQueueMonitor monitor;
    RecordingFolderOpener folders;
    RunControl control;
    QueueRows rows;
    DownloadHost host{rows, monitor, control};
    ThreadPool pool{2, 100};
    PausedTasks paused;
    QueueButtonStates buttons;
    DownloadRuns runs{host, pool, paused, buttons, folders};
};

// A cancelled task puts its entry back as waiting and only then lets go of it: a run started
// meanwhile that took the held entry as another task's would end with it never fetched.
TEST_F(DownloadRunsTest, AStartRunFetchesAnEntryItFoundHeldOnceTheHolderLetsGo) {
    std::unique_ptr<DownloadTask> holder = DownloadTask::Claim(host, rows.At(0), 1, folder.Text());
    ASSERT_NE(holder, nullptr);
    std::thread run([this] { runs.StartRun(folder.Text()); });
    // the second picture's request shows the run has come past the first entry
    EXPECT_TRUE(WaitUntil([this] { return server.RequestCount() == 1; }));
    holder.reset();
    run.join();
    EXPECT_EQ(monitor.LastStatusText(), u"下载完毕");
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"完成");
    EXPECT_EQ(rows.CellText(1, kProgressColumn), u"完成");
    EXPECT_EQ(server.RequestCount(), 2);
}

}  // namespace
