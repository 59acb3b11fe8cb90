// Every hostile server case end to end through the download engine with 5 threads, each in a
// child process of its own: no crash, no hang past the time-outs, the hostile row "失败" while the
// good rows beside it finish, no file outside the download folder, and a peak memory below the
// page bound plus 64 MiB.
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/http_client.h"
#include "reliability/case_process.h"
#include "reliability/hostile_pages.h"
#include "reliability/hostile_server.h"
#include "reliability/tmpfs_mount.h"
#include "settings/file_system_path.h"
#include "support/temp_folder.h"

namespace {

// Only a hang passes this: the runner's time-outs end every case far sooner, even on a loaded
// machine or in a sanitizer build.
constexpr auto kDeadline = std::chrono::seconds(120);
// A default run has 1 + 4 = 5 rows: the hostile one at index 0 and these behind it.
constexpr std::size_t kGoodRows = 4;

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer's own bookkeeping multiplies the memory of a process, so a peak measured there
// says nothing about the engine and is not compared.
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's shadow memory: one byte for every eight the program touches.
constexpr long kSanitizerKib = static_cast<long>(HttpClient::kMaxPageBytes / 8 / 1024);
#else
constexpr long kSanitizerKib = 0;
#endif
// In KiB, the unit of CaseResult::peakKib. The 64 MiB part is 67,108,864 / 1024 = 65,536 KiB; a
// page bound of 32 MiB, for example, would add 32,768 KiB, and under AddressSanitizer another
// 4,096.
constexpr long kPeakBudgetKib =
    static_cast<long>((HttpClient::kMaxPageBytes + (std::size_t{64} << 20)) / 1024) + kSanitizerKib;

// Command-line arguments are narrow strings while the server gives its addresses as UTF-16.
std::string Utf8(const std::u16string& text) {
    return FileSystemPath(text);
}

// GoogleTest builds a new fixture for each test, so no case sees the files or the cookie flags of
// another. The server runs in this process and the engine in the child, which reaches it through
// the addresses on its command line.
class HostileCaseTest : public testing::Test {
protected:
    // Runs once per suite, so a process that runs both suites below appends the same options
    // twice; the repeated values are equal and change nothing.
    static void SetUpTestSuite() {
        // freed blocks kept by AddressSanitizer would count as the program's memory
        AppendOption("ASAN_OPTIONS", "quarantine_size_mb=8");
        AppendOption("TSAN_OPTIONS", "suppressions=" VANTREL_RELIABILITY_SOURCE_DIR "/tsan.supp");
    }

    // for the runner processes, which inherit the environment
    static void AppendOption(const char* variable, const std::string& option) {
        // getenv gives null for an unset variable, and std::string must not be built from null.
        // The option goes last because the sanitizers let a later value win: "detect_leaks=0"
        // becomes "detect_leaks=0:quarantine_size_mb=8", while an unset variable gives just a
        // leading colon, which they skip as a separator.
        const char* options = std::getenv(variable);
        setenv(variable, (std::string(options != nullptr ? options : "") + ":" + option).c_str(),
               1);
    }

    // Blocks until the child has ended or kDeadline has passed, so the server's flags and the
    // scratch folder are read only after the run. The child gets the scratch folder and the base
    // address first, then the case's own arguments.
    CaseResult Run(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{VANTREL_HOSTILE_CASE_RUNNER, scratch_.Path().string(),
                                         Utf8(server_.BaseUrl())};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const CaseResult result = RunCaseProcess(command, kDeadline);
        RecordProperty("seconds", std::to_string(result.seconds));
        RecordProperty("peak_kib", std::to_string(result.peakKib));
        // Printed through "%s" because the output may contain percent signs.
        std::printf("%s", result.output.c_str());
        return result;
    }

    // The order of the addresses is the order the tests rely on: row 0 is hostilePath, rows 1 to
    // goodRows are "/pic/ok/1" and up. With goodRows 0 the given picture is alone.
    CaseResult RunPictures(const std::string& hostilePath, std::size_t goodRows = kGoodRows) {
        std::vector<std::string> arguments{"pictures", Utf8(server_.Url(hostilePath))};
        for (std::size_t i = 1; i <= goodRows; ++i) {
            arguments.push_back(Utf8(server_.Url("/pic/ok/" + std::to_string(i))));
        }
        return Run(arguments);
    }

    // A failing ASSERT leaves only this helper, not the test that called it, so callers check the
    // number of rows themselves before they index into them.
    void ExpectSoundEnd(const CaseResult& result) {
        ASSERT_TRUE(result.ended) << "hung past " << kDeadline.count() << " s:\n" << result.output;
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        if (kMemoryMeasured) {
            EXPECT_LT(result.peakKib, kPeakBudgetKib) << result.output;
        }
        // Comparing with an empty vector, instead of asking whether it is empty, makes a failure
        // print the stray paths.
        EXPECT_EQ(scratch_.EntriesOutside({"downloads", "config", "data"}),
                  std::vector<std::filesystem::path>{});
    }

    HostileServer server_;
    TempFolder scratch_;
};

class HostilePictureTest : public HostileCaseTest,
                           public testing::WithParamInterface<const char*> {};

TEST_P(HostilePictureTest, RowFailsWhileTheOthersFinish) {
    const CaseResult result = RunPictures(GetParam());
    ExpectSoundEnd(result);
    // Has to stop the test when it fails, since the lines below index rows 0 to kGoodRows.
    ASSERT_EQ(result.rows.size(), 1 + kGoodRows) << result.output;
    EXPECT_EQ(result.rows[0].progress, "失败") << result.output;
    for (std::size_t row = 1; row <= kGoodRows; ++row) {
        EXPECT_EQ(result.rows[row].progress, "完成") << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Server, HostilePictureTest,
                         testing::Values("/pic/bomb", "/pic/endless", "/redirect/loop",
                                         "/redirect/https", "/redirect/cookie-start",
                                         "/pic/no-blank-line", "/pic/huge-head", "/pic/silent",
                                         "/pic/trickle", "/pic/reset", "/pic/short"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "/redirect/cookie-start" is cut to
                             // "cookie-start" and becomes "cookie_start". Names must also be
                             // unique: a new path needs a last segment that no other path in the
                             // list has.
                             const std::string path = param.param;
                             std::string name = path.substr(path.rfind('/') + 1);
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

TEST_F(HostileCaseTest, CookieFromARedirectNeverReachesAnotherHost) {
    const CaseResult result = RunPictures("/redirect/cookie-start");
    ExpectSoundEnd(result);
    // The first two checks give the third its meaning: had the chain stopped early or the cookie
    // been dropped at once, no cookie could have reached the other host and the last check would
    // pass without testing anything.
    EXPECT_TRUE(server_.CookieReturnedToSameHost());
    EXPECT_TRUE(server_.OtherHostAsked());
    EXPECT_FALSE(server_.CookieSentToOtherHost());
}

TEST_F(HostileCaseTest, GzipBombAlbumPageGivesNoAlbums) {
    // An album count of 0 alone would not show that inflating was bounded; the peak memory check
    // in ExpectSoundEnd covers that.
    const CaseResult result = Run({"album", "bomb"});
    ExpectSoundEnd(result);
    EXPECT_EQ(result.albums, 0) << result.output;
    EXPECT_TRUE(result.rows.empty()) << result.output;
}

// Leaves out folders, so an empty sub-folder does not count as something left behind. The iterator
// throws if folder does not exist. Its order is unspecified, which does not matter to callers that
// expect one file at most.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

TEST_F(HostileCaseTest, EveryPictureFailsOnAFullDisk) {
    const std::filesystem::path downloads = scratch_.Path() / "downloads";
    const TmpfsMount disk(downloads, "1m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << disk.Error();
    }
    // Filled before the child starts, and "/pic/ok/0" is itself a good picture, so the lack of
    // space is the only reason for the five rows to fail.
    disk.Fill();
    const CaseResult result = RunPictures("/pic/ok/0");
    ExpectSoundEnd(result);
    ASSERT_EQ(result.rows.size(), 1 + kGoodRows) << result.output;
    for (const CaseResult::Row& row : result.rows) {
        EXPECT_EQ(row.progress, "失败") << row.target;
        EXPECT_EQ(row.failure, TransferFailure::NoSpace) << row.target;
    }
    // Must be read while disk is still mounted, as unmounting takes the tmpfs contents away. The
    // filler alone may remain: no empty or partial picture.
    EXPECT_EQ(FilesBelow(downloads), std::vector{downloads / "filler"});
}

TEST_F(HostileCaseTest, PictureLargerThanTheDiskFailsAndLeavesNothing) {
    const std::filesystem::path downloads = scratch_.Path() / "downloads";
    const TmpfsMount disk(downloads, "1m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << disk.Error();
    }
    // Unlike the full disk above, this one starts with free space, so a write can begin before the
    // space runs out; the empty listing below shows that the partial file is removed too.
    const CaseResult result = RunPictures("/pic/big", 0);
    ExpectSoundEnd(result);
    ASSERT_EQ(result.rows.size(), 1u) << result.output;
    EXPECT_EQ(result.rows[0].progress, "失败");
    EXPECT_EQ(result.rows[0].failure, TransferFailure::NoSpace);
    EXPECT_EQ(FilesBelow(downloads), std::vector<std::filesystem::path>{});
}

// Titles and descriptions of "..", "../../x", "/abs", control characters and 300 characters: the
// pictures are whole, so they finish, each under the download folder in names that fit.
TEST_F(HostileCaseTest, HostileNamesStayInsideTheDownloadFolder) {
    const CaseResult result = Run({"album", "hostile"});
    ExpectSoundEnd(result);
    EXPECT_EQ(result.albums, hostile_pages::kHostileNameCount) << result.output;
    ASSERT_EQ(result.rows.size(), static_cast<std::size_t>(hostile_pages::kHostileNameCount))
        << result.output;
    const std::filesystem::path downloads = scratch_.Path() / "downloads";
    for (const CaseResult::Row& row : result.rows) {
        EXPECT_EQ(row.progress, "完成") << row.target;
        // Resolves ".." by text alone, so "downloads/../x" loses its "downloads" and fails the
        // prefix check. The added "/" keeps a sibling such as "downloads2" from matching.
        const std::filesystem::path target = std::filesystem::path(row.target).lexically_normal();
        EXPECT_TRUE(target.string().starts_with(downloads.string() + "/")) << row.target;
        EXPECT_EQ(std::filesystem::file_size(target), hostile_pages::SmallPicture().size())
            << row.target;
        // Walks the path as reported, not the normalized one, in which a ".." would already have
        // been folded away. The limit of 255 is in bytes, as Linux file systems count a name: 85
        // Chinese characters of three UTF-8 bytes each reach it.
        for (const auto& part : std::filesystem::path(row.target).lexically_relative(downloads)) {
            EXPECT_LE(part.string().size(), 255u) << row.target;
            EXPECT_NE(part, "..") << row.target;
        }
    }
    // "downloads/../../x" lands beside the scratch folder, where EntriesOutside does not look, so
    // that place and the root folder are checked by name.
    const std::filesystem::path outsideScratch = scratch_.Path().parent_path();
    for (const char* escaped : {"vantrel-hostile-x", "vantrel-hostile-y"}) {
        EXPECT_FALSE(std::filesystem::exists(outsideScratch / escaped));
    }
    for (const char* absolute : {"/vantrel-hostile-abs", "/vantrel-hostile-abs-file"}) {
        EXPECT_FALSE(std::filesystem::exists(absolute));
    }
}

}  // namespace
