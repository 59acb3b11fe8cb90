#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <nlohmann/json.hpp>

#include "cli/cli_process.h"
#include "download/download_queue.h"
#include "gui/main_window_fixture.h"
#include "settings/file_system_path.h"
#include "site/site_urls.h"
#include "support/files_below.h"
#include "support/sample_site_process.h"
#include "support/temp_folder.h"
#include "views/download_queue_view.h"
#include "views/one_key_param_dlg.h"
#include "views/queue_table_model.h"
#include "views/search_view.h"

namespace {

namespace fs = std::filesystem;

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// The window's one-key download and vantrel-get's on the same forum.
class VantrelGetAgreementTest : public MainWindowTest {
protected:
    void SetUp() override {
        // Site, addresses and folder are settled before the base SetUp, so whatever it creates
        // already finds them. If the site did not start, the test body is skipped.
        ASSERT_TRUE(site_.Started()) << site_.Error();
        OverrideSiteUrlsForTesting(site_.ForumUrl(), site_.ImageUrl());
        GetSettings().setDownloadFolder(PathText(windowFolder_.Path().string()));
        MainWindowTest::SetUp();
    }

    SampleSiteProcess site_;
    TempFolder windowFolder_;
    TempFolder terminalHome_;
};

TEST_F(VantrelGetAgreementTest, FirstSixtyWritesWhatTheWindowsOneKeySixtyWrites) {
    DownloadQueue& queue = window_->QueueView().Queue();
    StoreOptions options = queue.Options();
    options.writeInfo = true;
    queue.SetOptions(options);
    OneKeyInWindow(60);
    QueueTableModel& model = window_->QueueView().Model();
    ASSERT_TRUE(WaitFor([&] { return model.rowCount() == 60 && StatusShown("下载完毕"); }, 120000));

    const fs::path terminalFolder = terminalHome_.Path() / "pictures";
    const CliProcess::Result result =
        RunCli(VANTREL_GET_ON_SITE_EXE,
               {FileSystemPath(site_.ForumUrl()), FileSystemPath(site_.ImageUrl()), "风景",
                "--first", "60", "--folder", terminalFolder.string(), "--write-info"},
               terminalHome_.Path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;

    std::map<std::string, std::string> window = FilesBelow(windowFolder_.Path());
    std::map<std::string, std::string> terminal = FilesBelow(terminalFolder);
    const std::string record = "风景/秋日山谷/album.json";
    ASSERT_TRUE(window.contains(record) && terminal.contains(record));
    // the same album and pictures, each recorded with its own time
    const auto recorded = [](const std::string& text) {
        nlohmann::json json = nlohmann::json::parse(text);
        std::map<std::string, nlohmann::json> pictures;
        for (nlohmann::json& picture : json["pictures"]) {
            picture.erase("time");
            pictures[picture["address"]] = picture;
        }
        json.erase("pictures");
        return std::pair(json, pictures);
    };
    const auto [windowAlbum, windowPictures] = recorded(window[record]);
    EXPECT_EQ(windowPictures.size(), 60u);
    EXPECT_EQ(recorded(terminal[record]), std::pair(windowAlbum, windowPictures));
    window.erase(record);
    terminal.erase(record);
    EXPECT_EQ(window.size(), 60u);
    EXPECT_EQ(terminal, window);
}

}  // namespace
