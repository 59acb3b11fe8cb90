// Closing the main window while 15 download workers are busy, 20 times in a row: each close
// cancels the run, the window closes soon after the workers stop, and tearing it down while
// their threads wind up leaves nothing behind (under AddressSanitizer: no report).
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/vantrel_dlg.h"
#include "reliability/hostile_server.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "support/fake_desktop_services.h"
#include "support/queued_at.h"
#include "support/temp_folder.h"
#include "views/download_queue_view.h"

namespace {

constexpr int kCloses = 20;
constexpr int kThreads = 15;
constexpr int kPictures = 60;
// Bounds that only a hang passes: the close timer polls once a second, but a loaded machine or
// a sanitizer build may take many times that.
constexpr int kHangMs = 60000;

TEST(ShutdownTest, ClosingDuringAFifteenThreadRun) {
    HostileServer server;
    TempFolder scratch;
    FakeDesktopServices desktop;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> runMs(50, 400);
    for (int close = 0; close < kCloses; ++close) {
        GetSettings().setThreadCount(kThreads);
        auto window = std::make_unique<CVantrelDlg>(desktop);
        GetSettings().setDownloadFolder(PathText((scratch.Path() / "downloads").string()));
        GetSettings().setTimeoutSeconds(10);
        window->show();
        window->SetThreadCount(kThreads);
        for (int i = 0; i < kPictures; ++i) {
            const std::u16string description = PathText("picture " + std::to_string(i));
            window->AddDownload(
                QueuedAt(server.Url("/pic/slow/" + std::to_string(i)), description));
        }
        window->ShowQueueAndStart();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->QueueView().BusyCount() == kThreads; }, kHangMs));
        QTest::qWait(runMs(random));

        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kHangMs))
            << "close " << close << " still waiting for " << window->QueueView().BusyCount()
            << " workers";
        window.reset();
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TempFolder home;
    setenv("XDG_CONFIG_HOME", (home.Path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home.Path() / "documents").c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
