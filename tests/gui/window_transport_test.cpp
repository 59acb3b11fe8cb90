// The window's one-key run over HTTPS, directly and through real HTTP and SOCKS5 proxies: the
// same files as vantrel-get saves over plain HTTP.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <QLineEdit>
#include <QPushButton>

#include "cli/cli_process.h"
#include "gui/main_window_fixture.h"
#include "net/network_options.h"
#include "settings/file_system_path.h"
#include "support/files_below.h"
#include "support/proxy_process.h"
#include "support/sample_site_process.h"
#include "support/temp_folder.h"
#include "views/download_queue_view.h"
#include "views/one_key_param_dlg.h"
#include "views/queue_table_model.h"
#include "views/search_view.h"

namespace {

namespace fs = std::filesystem;
using Kind = ProxyProcess::Kind;

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

class WindowTransportTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(secure_.Started()) << secure_.Error();
        ASSERT_TRUE(plain_.Started()) << plain_.Error();
        GetSettings().setDownloadFolder(PathText(windowFolder_.Path().string()));
        MainWindowTest::SetUp();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        SetNetworkOptions({});
    }

    // What vantrel-get saves of the same run over plain HTTP.
    std::map<std::string, std::string> OverPlainHttp() const {
        const fs::path folder = terminalHome_.Path() / "pictures";
        const CliProcess::Result result =
            RunCli(VANTREL_GET_ON_SITE_EXE,
                   {FileSystemPath(plain_.ForumUrl()), FileSystemPath(plain_.ImageUrl()), "风景",
                    "--first", "60", "--folder", folder.string()},
                   terminalHome_.Path());
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return PicturesByName(folder);
    }

    SampleSiteProcess secure_{SampleSiteProcess::Protocol::Https};
    SampleSiteProcess plain_;
    TempFolder windowFolder_;
    TempFolder terminalHome_;
};

TEST_P(WindowTransportTest, OneKeySixtyOverHttpsSavesWhatPlainHttpSaves) {
    const Kind kinds[] = {Kind::Http, Kind::Socks5};
    std::unique_ptr<ProxyProcess> proxy;
    NetworkOptions options;
    options.forumUrl = secure_.ForumUrl();
    options.imageUrl = secure_.ImageUrl();
    options.caCertFile = secure_.AuthorityFile();
    if (GetParam() > 0) {
        proxy = std::make_unique<ProxyProcess>(kinds[GetParam() - 1]);
        ASSERT_TRUE(proxy->Started()) << proxy->Error();
        options.proxyUrl = proxy->Url();
    }
    SetNetworkOptions(options);
    OneKeyInWindow(60);
    QueueTableModel& model = window_->QueueView().Model();
    ASSERT_TRUE(WaitFor([&] { return model.rowCount() == 60 && StatusShown("下载完毕"); }, 120000));
    const std::map<std::string, std::string> window = PicturesByName(windowFolder_.Path());
    EXPECT_EQ(window.size(), 60u);
    EXPECT_TRUE(window == OverPlainHttp());
}

// directly, through an HTTP proxy, through a SOCKS5 proxy; each route a test process of its own
// (ctest runs every discovered test alone), so each window starts with an empty queue
INSTANTIATE_TEST_SUITE_P(Routes, WindowTransportTest, ::testing::Values(0, 1, 2));

}  // namespace
