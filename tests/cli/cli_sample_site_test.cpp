/*
 * Runs the program against a sample forum and checks exit codes, both output streams, the JSON
 * lines and the saved files. The program used here takes the forum and image addresses as its
 * first two arguments. For the expected files, OneKeyPlan or AlbumPlan queues the same pictures
 * inside the test process, ExpectedFiles names and fetches them, and the result is compared with
 * what FilesBelow finds on disk. Runs started through a fixture's Run share that test's home
 * folder, so a later run sees the queue and download history an earlier one left, and several
 * tests depend on that order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_process.h"
#include "download/naming_rules.h"
#include "net/web_client.h"
#include "reliability/tmpfs_mount.h"
#include "sample_forum.h"
#include "settings/file_system_path.h"
#include "site/album_page.h"
#include "site/album_queueing.h"
#include "store/sqlite_database.h"
#include "store/vantrel_store.h"
#include "support/lock_waiters.h"
#include "support/normal_user.h"
#include "support/sample_site_process.h"
#include "support/sample_site_suite.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

namespace fs = std::filesystem;

// The bar most tests use, in the UTF-16 form the queueing and naming functions take; on the
// command line the same name is passed as a narrow string.
constexpr char16_t kBar[] = u"风景";

// The bar's name is kept beside the record because ExpectedFiles needs it for the album folder. It
// comes from the album handed to the same callback as the picture.
struct PlannedPicture {
    PictureRecord picture;
    std::u16string barName;
};

// Converts through FileSystemPath to the narrow form used by arguments, paths and program output;
// titles and addresses go through it as well as file names.
std::string Narrow(const std::u16string& text) {
    return FileSystemPath(text);
}

// Reads in binary so that bytes can be compared exactly. A file that cannot be opened comes back
// empty and shows up as a mismatch, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every regular file below folder, by its path.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The iterator would throw on a missing folder; an empty map lets a run that saved nothing be
    // compared like any other.
    if (!fs::exists(folder)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Folders leave no entry of their own, so an empty album folder does not show in a
        // comparison.
        if (entry.is_regular_file()) {
            files[entry.path().string()] = ReadFile(entry.path());
        }
    }
    return files;
}

// Adds a home folder to the sample site suite. Within one test, settings, queue and database stay
// in place between runs, while the next test gets a new fixture with its own TempFolder.
class CliSampleSiteTest : public SampleSiteSuite<> {
protected:
    // The two addresses must come before the options a test gives, since the program used here
    // reads them by position.
    std::vector<std::string> Arguments(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all{Narrow(Site().ForumUrl()), Narrow(Site().ImageUrl())};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    CliProcess::Result Run(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& locale = EnglishLocale()) const {
        return RunCli(VANTREL_GET_ON_SITE_EXE, Arguments(arguments), home_, locale);
    }

    // What the window's one-key run of wanted pictures queues, in queue order.
    static std::vector<PlannedPicture> OneKeyPlan(std::int32_t wanted) {
        WebClient client;
        std::vector<PlannedPicture> planned;
        std::vector<AlbumRecord> albums;
        AlbumTotals totals;
        // The callback appends in the order pictures are queued. That order has to be kept,
        // because ExpectedFiles turns a picture's place in the plan into the number in its file
        // name.
        QueueOneKey(
            client, kBar, wanted, albums, totals,
            [&planned](const PictureRecord& picture, const AlbumRecord& album) {
                planned.push_back({picture, album.barName});
            },
            [] { return false; });
        return planned;
    }

    // Plans whole albums from page 1. The titles form the outer loop, so the plan follows the
    // order of the titles and not the order on the page. A title the page lacks adds nothing,
    // which is why the caller checks the size of the plan.
    static std::vector<PlannedPicture> AlbumPlan(const std::vector<std::u16string>& titles) {
        WebClient client;
        std::vector<AlbumRecord> albums;
        AlbumTotals totals;
        ReadAlbumPage(client, 1, kBar, albums, totals);
        std::vector<PlannedPicture> planned;
        for (const std::u16string& title : titles) {
            for (const AlbumRecord& album : albums) {
                if (album.title == title) {
                    QueueAlbum(
                        client, album, album.pictureCount,
                        [&planned](const PictureRecord& picture, const AlbumRecord& of) {
                            planned.push_back({picture, of.barName});
                        },
                        [] { return false; });
                }
            }
        }
        return planned;
    }

    // The files the plan gives under folder with the default naming rules, with the bytes the
    // image host serves.
    static std::map<std::string, std::string> ExpectedFiles(const std::vector<PlannedPicture>& plan,
                                                            const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            WebClient client;
            // The picture has to be fetched before its name can be built, because the extension
            // comes from the Content-Type of the answer.
            EXPECT_EQ(client.Get(plan[i].picture.pictureUrl, false, true), 0);
            const std::u16string album =
                AlbumFolderText(plan[i].barName, plan[i].picture.albumTitle);
            // The number counts from 1 over the whole plan and does not start again with a new
            // album: plan[0] gets 1 and plan[59] gets 60.
            const std::u16string path =
                PictureFolderText(PathText(folder.string()), album) + u"/" +
                BuildFileName(NamingRules(), plan[i].picture.description, static_cast<int>(i) + 1,
                              ExtensionFor(client.FindHeader("Content-Type")).text, album);
            // The body is copied into the map because the client is gone at the end of this pass.
            files[Narrow(path)] = std::string(client.Body());
        }
        return files;
    }
    // The order of these members matters: home_ is initialised from homeFolder_, and pictures_
    // from home_. Nothing here creates the pictures folder; tests pass its path with --folder.
    const TempFolder homeFolder_{"vantrel-get"};
    const fs::path home_ = homeFolder_.Path();
    const fs::path pictures_ = home_ / "pictures";
};

// The search text has full-width blanks around it and 吧 after the name, yet the albums expected
// are those of 风景. The output is read line by line: a header, one line for an album, then the
// totals.
TEST_F(CliSampleSiteTest, ListShowsThePagesAlbumsAndTheBarsTotals) {
    // trimmed as the window trims a search: full-width blanks too
    const CliProcess::Result result =
        Run({"\u3000风景吧\u3000", "--list", "--page", "3"}, {"LANG=zh_CN.UTF-8"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const sample_forum::Bar bar = sample_forum::FindBar(kBar);
    std::istringstream lines(result.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, " #  相册标识    相片数  名称") << "15 albums: positions take two columns";
    // A page holds 30 albums, so page 3 begins at index 60. Of the 75 albums 15 are left, and n -
    // 59 numbers them from 1 to 15.
    for (std::size_t n = 60; n < bar.albums.size(); ++n) {
        const sample_forum::Album& album = bar.albums[n];
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream fields(line);
        std::string position, id, title;
        int count = -1;
        fields >> position >> id >> count;
        // The title is taken as the rest of the line, since a title may contain blanks, as in 清晨:
        // 湖面; std::ws first drops the padding before it.
        std::getline(fields >> std::ws, title);
        EXPECT_EQ(position, std::to_string(n - 59));
        EXPECT_EQ(id, album.id);
        EXPECT_EQ(count, album.pictureCount);
        EXPECT_EQ(title, Narrow(album.title));
    }
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "共75个相册 【3】页");
    // The totals must be the last line, so one more read has to fail.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(CliSampleSiteTest, FirstSavesTheOneKeyPicturesUnderTheWindowsNames) {
    const CliProcess::Result result = Run({"风景", "--first", "60"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("Download finished: 60 pictures, 60 完成"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "") << "no progress line on a pipe";
    // the window's download folder: the documents folder's program folder
    const fs::path folder = home_ / "Documents" / "vantrel";
    const std::vector<PlannedPicture> plan = OneKeyPlan(60);
    // Without this check an empty plan would match a run that saved nothing.
    ASSERT_EQ(plan.size(), 60u);
    // Comparing the maps checks paths and bytes together, and fails for a missing file as well as
    // for one too many.
    EXPECT_EQ(FilesBelow(folder), ExpectedFiles(plan, folder));
}

TEST_F(CliSampleSiteTest, FirstAcrossAlbumsTakesTheRestOfTheLastOne) {
    // Fifteen threads may finish pictures in a different order, but the numbers in the names must
    // still follow the queue, as ExpectedFiles assumes.
    const CliProcess::Result result =
        Run({"风景", "--first", "655", "--folder", pictures_.string(), "--threads", "15"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::vector<PlannedPicture> plan = OneKeyPlan(655);
    std::map<std::u16string, int> perAlbum;
    for (const PlannedPicture& planned : plan) {
        ++perAlbum[planned.picture.albumTitle];
    }
    // The first three counts, 450, 3 and 200, make 653, so only 2 of the 655 pictures are left for
    // the fourth album.
    EXPECT_EQ(perAlbum,
              (std::map<std::u16string, int>{
                  {u"秋日山谷", 450}, {u"【无】", 3}, {u"清晨: 湖面", 200}, {u"去哪儿?", 2}}));
    EXPECT_EQ(FilesBelow(pictures_), ExpectedFiles(plan, pictures_));
}

TEST_F(CliSampleSiteTest, AlbumPicksExactlyTheNamedAlbums) {
    // An album can be named by its place on the page, here 7, or by its identifier; 3100101002 is
    // far beyond any place on a page. Naming 7 twice must not queue it twice, so the plan has two
    // albums with 63 pictures in all.
    const CliProcess::Result result = Run({"风景", "--page", "1", "--album", "7", "3100101002",
                                           "--album", "7", "--folder", pictures_.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::vector<PlannedPicture> plan = AlbumPlan({u"海边日落", u"【无】"});
    ASSERT_EQ(plan.size(), 63u);
    EXPECT_EQ(FilesBelow(pictures_), ExpectedFiles(plan, pictures_));
}

TEST_F(CliSampleSiteTest, PicturesThatCannotBeSavedEndWithOne) {
    // /dev/null is a device and not a folder, so nothing can be created below it, not even by
    // root. That makes saving fail wherever the test runs.
    const CliProcess::Result result = Run({"风景", "--first", "3", "--folder", "/dev/null/x"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.out.find("3 pictures, 0 完成, 0 跳过, 3 失败"), std::string::npos)
        << result.out;
    // The first failure is checked in full, with number, description, target path and reason; for
    // the other two the beginning is enough.
    for (const char* line :
         {"失败 1 相片 1-1 -> /dev/null/x/风景/秋日山谷/1.相片 1-1.jpg (cannot write: "
          "/dev/null/x/风景/秋日山谷)\n",
          "失败 2 ", "失败 3 "}) {
        EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
    }

    // The home is the one used above, so --no-skip makes sure that this run tries the picture
    // again whatever the first one recorded.
    const CliProcess::Result json =
        Run({"风景", "--first", "1", "--json", "--no-skip", "--folder", "/dev/null/x"});
    // The picture's object is the first line of the output and the summary follows it, so only the
    // text up to the first newline is parsed.
    const nlohmann::json picture = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(picture["status"], "失败");
    EXPECT_EQ(picture["reason"], "cannot write: /dev/null/x/风景/秋日山谷") << json.out;
}

// A set of locale variables and the beginning of the summary line they must lead to.
struct SpokenRun {
    std::vector<std::string> locale;
    const char* summary;
};

TEST_F(CliSampleSiteTest, TheSummarySpeaksTheLocalesLanguageWithTheQueuesStatusWords) {
    const SpokenRun runs[] = {
        {{}, "下载完毕：5 张图片，5 完成，0 跳过，0 失败；"},
        {{"LANG=C"}, "下载完毕：5 张图片，5 完成，0 跳过，0 失败；"},
        {{"LANG=de_DE.UTF-8"}, "下载完毕：5 张图片，5 完成，0 跳过，0 失败；"},
        {{"LANG=en_US.UTF-8"}, "Download finished: 5 pictures, 5 完成, 0 跳过, 0 失败; "},
        {{"LANG=de_DE.UTF-8", "LANGUAGE=en"}, "Download finished: 5 pictures, 5 完成"},
    };
    for (const SpokenRun& run : runs) {
        // The runs share one home and one folder. Without --no-skip the second run would find the
        // five pictures already fetched and count them as 跳过 instead of 完成.
        const CliProcess::Result result =
            Run({"风景", "--first", "5", "--no-skip", "--folder", pictures_.string()}, run.locale);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // Only the beginning is compared, because the figures after it can change from run to run.
        // The status words stay Chinese in the English line too.
        EXPECT_TRUE(result.out.starts_with(run.summary)) << result.out;
    }
}

// The objects of a --json run with the figures of time taken out, which differ from run to run.
std::vector<nlohmann::json> Untimed(const std::string& out) {
    std::vector<nlohmann::json> objects;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // A line that is not JSON makes parse throw and so fails the test, which means that
        // messages mixed into stdout cannot go unnoticed.
        nlohmann::json object = nlohmann::json::parse(line);
        for (const char* timed : {"speed", "time", "seconds"}) {
            // Erasing a key an object does not have changes nothing, so picture and summary
            // objects can go through the same list.
            object.erase(timed);
        }
        objects.push_back(object);
    }
    return objects;
}

TEST_F(CliSampleSiteTest, FailuresAreToldInChineseAndTheJsonIsTheSameInBothLanguages) {
    // One argument list serves both languages, so a difference in the results can only come from
    // the locale. The folder below /dev/null makes all three pictures fail.
    const std::vector<std::string> failing{"风景",      "--first",  "3",
                                           "--no-skip", "--folder", "/dev/null/x"};
    const CliProcess::Result chinese = Run(failing, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(chinese.exitStatus, 1);
    EXPECT_NE(chinese.out.find("3 张图片，0 完成，0 跳过，3 失败"), std::string::npos)
        << chinese.out;
    EXPECT_NE(chinese.err.find("vantrel-get: 失败 1 相片 1-1 -> /dev/null/x/风景/秋日山谷/1.相片 "
                               "1-1.jpg（无法写入：/dev/null/x/风景/秋日山谷）\n"),
              std::string::npos)
        << chinese.err;

    std::vector<std::string> json = failing;
    json.push_back("--json");
    // each in a home of its own, so that both queue the same sequence numbers
    const TempFolder chineseHome("vantrel-get-zh");
    const TempFolder englishHome("vantrel-get-en");
    // Run would use the fixture's home, where the failed run above has left its queue, so RunCli
    // is called directly with the separate homes.
    const CliProcess::Result inChinese =
        RunCli(VANTREL_GET_ON_SITE_EXE, Arguments(json), chineseHome.Path(), {"LANG=zh_CN.UTF-8"});
    const CliProcess::Result inEnglish =
        RunCli(VANTREL_GET_ON_SITE_EXE, Arguments(json), englishHome.Path());
    EXPECT_EQ(inChinese.exitStatus, 1);
    // Three picture objects and one summary make four. The count also keeps two empty outputs from
    // passing as equal below.
    EXPECT_EQ(Untimed(inChinese.out).size(), 4u) << inChinese.out;
    EXPECT_EQ(Untimed(inChinese.out), Untimed(inEnglish.out)) << inChinese.out << inEnglish.out;
    // Reasons in the JSON stay English in a Chinese run, while the same failure on stderr is told
    // in Chinese above.
    EXPECT_EQ(Untimed(inChinese.out)[0]["reason"], "cannot write: /dev/null/x/风景/秋日山谷");
}

TEST_F(CliSampleSiteTest, AnAlbumThePageDoesNotHaveIsAUsageError) {
    // A page holds 30 albums, so 31 is the first place that cannot exist.
    const CliProcess::Result result = Run({"风景", "--page", "1", "--album", "31"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("page 1 has no album 31\nusage: vantrel-get BAR"), std::string::npos)
        << result.err;
    // The bar's folder in the default download folder must not exist: a refused command leaves
    // nothing behind there.
    EXPECT_FALSE(fs::exists(home_ / "Documents" / "vantrel" / "风景"));
}

// Unlike --list, a --first run does not trim the name, so a leading full-width blank leads to
// another bar. The sample forum has one by that name, which the first line makes sure of.
TEST_F(CliSampleSiteTest, AOneKeyRunTakesTheBarNameAsTyped) {
    ASSERT_FALSE(sample_forum::FindBar(u"\u3000风景").albums.empty());
    const CliProcess::Result result =
        Run({"\u3000风景", "--first", "1", "--folder", pictures_.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::map<std::string, std::string> files = FilesBelow(pictures_);
    ASSERT_EQ(files.size(), 1u);
    // The slash at the end makes the whole folder name count, so a folder that merely begins with
    // the same text would not pass.
    EXPECT_TRUE(files.begin()->first.starts_with((pictures_ / "\u3000风景/").string()))
        << files.begin()->first;
}

// Listing, a one-key run and a page run must all end alike. Comparing the whole of stderr also
// rules out any message beside the expected one.
TEST_F(CliSampleSiteTest, ABarWithoutAlbumsSaysSoAndEndsWithOne) {
    ASSERT_TRUE(sample_forum::FindBar(u"nobar32").albums.empty());
    for (const std::vector<std::string>& command : {std::vector<std::string>{"nobar32", "--list"},
                                                    {"nobar32", "--first", "5"},
                                                    {"nobar32", "--page", "1"}}) {
        const CliProcess::Result result = Run(command);
        EXPECT_EQ(result.exitStatus, 1) << command[1];
        EXPECT_EQ(result.err, "vantrel-get: this bar has no albums\n") << command[1];
    }
}

// The four runs depend on each other through the queue in the shared home. Three pictures fail, a
// plain resume leaves them alone but still ends with 1, --retry-failed fetches them, and the last
// resume finds nothing to complain about.
TEST_F(CliSampleSiteTest, FailedPicturesLeftAreToldAndRetryFailedFetchesThem) {
    ASSERT_EQ(Run({"风景", "--first", "3", "--folder", "/dev/null/x"}).exitStatus, 1);
    const CliProcess::Result resumed = Run({"--resume", "--folder", pictures_.string()});
    EXPECT_EQ(resumed.exitStatus, 1) << "the queue is not finished";
    EXPECT_NE(resumed.err.find("3 failed pictures are left in the queue; --retry-failed "
                               "(重试失败的图片 in the window) fetches them again"),
              std::string::npos)
        << resumed.err;

    // The pictures were queued for a folder that cannot be written; the --folder of this run
    // decides where they go, which is why they can succeed now.
    const CliProcess::Result retried = Run({"--retry-failed", "--folder", pictures_.string()});
    EXPECT_EQ(retried.exitStatus, 0) << retried.err;
    EXPECT_NE(retried.out.find("3 pictures, 3 完成, 0 跳过, 0 失败"), std::string::npos)
        << retried.out;
    EXPECT_EQ(FilesBelow(pictures_).size(), 3u);
    const CliProcess::Result done = Run({"--resume", "--folder", pictures_.string()});
    EXPECT_EQ(done.exitStatus, 0) << done.err;
    EXPECT_EQ(done.err, "");
}

// Collects what the JSON lines claim and checks it from both sides: line by line against the file
// named in the path, and at the end as totals against the summary.
TEST_F(CliSampleSiteTest, JsonLinesParseAndAgreeWithTheFiles) {
    const CliProcess::Result result =
        Run({"风景", "--first", "30", "--json", "--folder", pictures_.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    std::map<std::string, std::string> reported;
    std::uint64_t bytes = 0;
    nlohmann::json summary;
    while (std::getline(lines, line)) {
        const nlohmann::json object = nlohmann::json::parse(line);
        if (object["kind"] == "summary") {
            summary = object;
            continue;
        }
        ASSERT_EQ(object["kind"], "picture");
        const std::string path = object["path"];
        EXPECT_EQ(object["status"], "完成");
        EXPECT_EQ(object["progress"], "完成");
        EXPECT_EQ(object["reason"], "");
        EXPECT_EQ(object["album"], "秋日山谷");
        const std::string text = ReadFile(path);
        EXPECT_EQ(object["bytes"], text.size());
        // Sizes are given in whole kilobytes, rounded down: 2047 bytes would read 1KB, while the
        // bytes field above keeps the exact number.
        EXPECT_EQ(object["size"], std::to_string(text.size() / 1024) + "KB");
        bytes += text.size();
        reported[path] = text;
    }
    // The two maps are equal only if every reported file exists and no file was saved without
    // being reported.
    EXPECT_EQ(reported, FilesBelow(pictures_));
    EXPECT_EQ(summary["pictures"], 30);
    EXPECT_EQ(summary["done"], 30);
    EXPECT_EQ(summary["failed"], 0);
    EXPECT_EQ(summary["bytes"], bytes);
    EXPECT_EQ(summary["report"], "下载完毕");
}

TEST_F(CliSampleSiteTest, InterruptLeavesNoPartialFileAndResumeCompletesTheRest) {
    // paced, so the run is still going when the interrupt comes
    CliProcess process(VANTREL_GET_ON_SITE_EXE,
                       Arguments({"风景", "--first", "450", "--threads", "2", "--limit-rate",
                                  "3000", "--json", "--folder", pictures_.string()}),
                       home_);
    // Waiting for a finished picture makes sure that the interrupt reaches a run that is fetching
    // and not one that is still starting up.
    ASSERT_TRUE(process.WaitForOutput("\"kind\":\"picture\"", std::chrono::seconds(120)));
    process.Signal(SIGINT);
    const CliProcess::Result result = process.Finish();
    // 130 is 128 + 2, the number of SIGINT. Finish gives the same value for a child that the
    // signal killed, so the summary checked next is what shows that the program ended its run
    // itself.
    EXPECT_EQ(result.exitStatus, 130) << result.err;
    ASSERT_NE(result.out.find("\"report\":\"下载取消\""), std::string::npos) << result.out;
    const std::map<std::string, std::string> expected = ExpectedFiles(OneKeyPlan(450), pictures_);
    const std::map<std::string, std::string> files = FilesBelow(pictures_);
    EXPECT_LT(files.size(), 450u);
    // Which pictures were done by then differs from run to run. The rule is that whatever is there
    // has a planned name and all its bytes.
    for (const auto& [path, bytes] : files) {
        ASSERT_TRUE(expected.contains(path)) << path;
        EXPECT_EQ(bytes, expected.at(path)) << "no partial file: " << path;
    }

    const CliProcess::Result resumed = Run({"--resume", "--json", "--folder", pictures_.string()});
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    // The resumed run must queue exactly the pictures without a file: after 20 saved ones it has
    // to report 430. The comma keeps a longer number from matching.
    EXPECT_NE(resumed.out.find("\"pictures\":" + std::to_string(450 - files.size()) + ","),
              std::string::npos)
        << resumed.out;
    // Both runs together give the same files as one run without a break, so the resumed pictures
    // keep the numbers they were first given.
    EXPECT_EQ(FilesBelow(pictures_), expected);
}

// The first run fills the history that the second one finds in the same home. The second then
// transfers nothing, 0.0 KB, and --no-skip in the third overrides the history.
TEST_F(CliSampleSiteTest, PicturesFetchedBeforeAreSkippedUnlessNoSkip) {
    ASSERT_EQ(Run({"风景", "--first", "5", "--folder", pictures_.string()}).exitStatus, 0);
    const CliProcess::Result again = Run({"风景", "--first", "5", "--folder", pictures_.string()});
    EXPECT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_NE(again.out.find("5 pictures, 0 完成, 5 跳过, 0 失败; 0.0 KB in"), std::string::npos)
        << again.out;
    const CliProcess::Result fetched =
        Run({"风景", "--first", "5", "--no-skip", "--folder", pictures_.string()});
    EXPECT_EQ(fetched.exitStatus, 0) << fetched.err;
    EXPECT_NE(fetched.out.find("5 pictures, 5 完成, 0 跳过"), std::string::npos) << fetched.out;
}

TEST_F(CliSampleSiteTest, WriteInfoRecordsTheOneKeyPicturesBesideThem) {
    const std::vector<std::string> oneKey{"风景", "--first", "60", "--folder", pictures_.string()};
    std::vector<std::string> writing = oneKey;
    writing.push_back("--write-info");
    ASSERT_EQ(Run(writing).exitStatus, 0);
    const std::vector<PlannedPicture> plan = OneKeyPlan(60);
    ASSERT_EQ(plan.size(), 60u);
    // The sixty pictures are expected in a single album, so the folder is built from the title of
    // the first one; album.json lies beside them.
    const fs::path folder = fs::path(Narrow(PictureFolderText(
        PathText(pictures_.string()), AlbumFolderText(kBar, plan[0].picture.albumTitle))));
    const std::string first = ReadFile(folder / "album.json");
    const nlohmann::json record = nlohmann::json::parse(first);
    EXPECT_EQ(record["bar"], "风景");
    EXPECT_EQ(record["title"], "秋日山谷");
    const std::string id = record["id"];
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(record["address"], Narrow(Site().ForumUrl()) + "/p/" + id);
    const nlohmann::json& pictures = record["pictures"];
    ASSERT_EQ(pictures.size(), 60u);
    // in the order the pictures ended
    std::map<std::string, std::string> planned;
    // Pictures may end in a different order than they were queued, so both sides are keyed by
    // address before they are compared.
    for (const PlannedPicture& picture : plan) {
        planned[Narrow(picture.picture.pictureUrl)] = Narrow(picture.picture.description);
    }
    std::map<std::string, std::string> recorded;
    for (const nlohmann::json& picture : pictures) {
        recorded[picture["address"]] = picture["description"];
        EXPECT_EQ(picture["status"], "完成");
        // The record holds a bare file name, which is resolved against the folder that contains
        // the record; the size is the exact number of bytes.
        EXPECT_EQ(picture["size"], fs::file_size(folder / picture["file"].get<std::string>()));
        EXPECT_EQ(picture["time"].get<std::string>().size(), 20u) << picture["time"];
    }
    EXPECT_EQ(recorded, planned);
    // Sixty pictures and album.json make 61 entries, so no temporary file may be left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 61);

    // without the option a run leaves the record as it was; with it, the skipped pictures are
    // recorded again in their places
    ASSERT_EQ(Run(oneKey).exitStatus, 0);
    EXPECT_EQ(ReadFile(folder / "album.json"), first);
    ASSERT_EQ(Run(writing).exitStatus, 0);
    const nlohmann::json again = nlohmann::json::parse(ReadFile(folder / "album.json"));
    ASSERT_EQ(again["pictures"].size(), 60u);
    EXPECT_EQ(again["id"], id);
    // The last entry still has the address it had before, though its status is now 跳过. The second
    // writing run has updated the entries where they stood and has not added sixty more.
    EXPECT_EQ(again["pictures"][59]["address"], pictures[59]["address"]);
    EXPECT_EQ(again["pictures"][59]["status"], "跳过");
}

// The data part matches the XDG_DATA_HOME that the child gets for this home.
fs::path DatabaseOf(const fs::path& home) {
    return home / "data" / "vantrel" / "vantrel.db";
}

// As an earlier run leaves it: sound, its log emptied into it.
fs::path MakeDatabase(const fs::path& home) {
    const fs::path database = DatabaseOf(home);
    fs::create_directories(database.parent_path());
    // The opened store is not kept beyond this line, so the test does not hold on to the database
    // while a case changes it.
    EXPECT_NE(VantrelStore::Open(database.u16string()).store, nullptr);
    return database;
}

// One way of spoiling a database, with what the run must say and how it must end.
struct StoreCase {
    const char* name;
    // what is done to the database a first run made
    std::function<void(const fs::path& database)> breakIt;
    // File permissions do not hold root back, so the read-only cases mean something only when run
    // as a normal user.
    bool asNormalUser;
    int exitStatus;
    // Text that must occur somewhere in stderr.
    const char* message;
    // The value expected in the problem field of the JSON store object.
    const char* problem;
    // True where the file must keep its bytes exactly; false where it is moved aside or was
    // replaced by a folder.
    bool bytesKept;
};

// What a run tells of a database it cannot keep, checked in the process that ran it.
std::string Mismatches(const CliProcess::Result& result, const StoreCase& kase,
                       const std::string& before, const fs::path& database) {
    // Gathers all differences as text, and an empty string means that the run met the case. A
    // failed expectation would not be counted if this runs in another process.
    std::string wrong;
    if (result.exitStatus != kase.exitStatus) {
        wrong += "exit " + std::to_string(result.exitStatus) + "; ";
    }
    if (result.err.find(kase.message) == std::string::npos) {
        wrong += "stderr: " + result.err + "; ";
    }
    const std::string problem = std::string("\"kind\":\"store\",\"problem\":\"") + kase.problem;
    if (result.out.find(problem) == std::string::npos) {
        wrong += "stdout without " + problem + "; ";
    }
    // Whatever is wrong with the database, the three pictures must still be fetched.
    if (result.out.find("\"kind\":\"summary\",\"pictures\":3,\"done\":3") == std::string::npos) {
        wrong += "the pictures were not all fetched; ";
    }
    if (kase.bytesKept &&
        (!fs::is_regular_file(database) || TempFolder::Read(database) != before)) {
        wrong += "the database changed; ";
    }
    return wrong;
}

// Only the damaged database lets the run end with 0, since it is moved aside; the other four cases
// end with 1. The pictures are saved in all five.
TEST_F(CliSampleSiteTest, ADatabaseThatCannotBeKeptIsLeftAsItIsAndTheRunSaysSo) {
    const StoreCase cases[] = {
        {"random bytes",
         [](const fs::path& database) {
             // The content is replaced by 20000 copies of one letter, so the file no longer begins
             // with the header of an SQLite database.
             std::ofstream(database, std::ios::binary | std::ios::trunc)
                 << std::string(20000, '\x5a');
         },
         false, 0, "was damaged and was moved aside", "damaged", false},
        {"a later schema",
         [](const fs::path& database) {
             // Opening for reading and writing keeps the rest of the file; opening for writing
             // alone would empty it and make this a different case.
             std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
             // user_version, big-endian at offset 60
             file.seekp(60);
             // Stores 0x63, which is 99. The length is given because the literal begins with null
             // bytes, where a string length would stop at once.
             file.write("\0\0\0\x63", 4);
         },
         false, 1, "made by a newer version of Vantrel", "newer-version", true},
        {"a folder in its place",
         [](const fs::path& database) {
             fs::remove(database);
             fs::create_directory(database);
         },
         false, 1, "the database cannot be opened", "cannot-open", false},
        {"a read-only file",
         [](const fs::path& database) { fs::permissions(database, fs::perms::owner_read); }, true,
         1, "cannot be written", "read-only", true},
        {"a read-only folder",
         [](const fs::path& database) {
             // with its log and index already there, the folder need not be written
             fs::remove(fs::path(database) += "-wal");
             // Removing a file that does not exist is no error, so it does not matter whether the
             // log and index are still there.
             fs::remove(fs::path(database) += "-shm");
             fs::permissions(database.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         true, 1, "cannot be written", "read-only", true},
    };
    for (const StoreCase& kase : cases) {
        SCOPED_TRACE(kase.name);
        // A home for each case, so that one spoiled database cannot affect the next.
        const TempFolder home("vantrel-get");
        const fs::path database = MakeDatabase(home.Path());
        const std::vector<std::string> arguments =
            Arguments({"风景", "--first", "3", "--json", "--folder", (home.Path() / "p").string()});
        // Everything that depends on permissions is inside this function, so the spoiling, the run
        // and the comparison all happen under the same user.
        const auto check = [&] {
            kase.breakIt(database);
            // Read after the damage is done: the run must leave the database as it found it, not
            // as MakeDatabase made it. A folder in its place has no bytes to compare.
            const std::string before =
                fs::is_regular_file(database) ? TempFolder::Read(database) : "";
            const CliProcess::Result result =
                RunCli(VANTREL_GET_ON_SITE_EXE, arguments, home.Path());
            const std::string wrong = Mismatches(result, kase, before, database);
            // Gives the folder its write permission back, without which the files in it could not
            // be deleted afterwards.
            fs::permissions(database.parent_path(), fs::perms::owner_all);
            // The function answers only yes or no, so the details are printed here.
            std::fprintf(stderr, "%s", wrong.c_str());
            return wrong.empty();
        };
        if (!kase.asNormalUser) {
            EXPECT_TRUE(check());
            continue;
        }
        const NormalUserRun run = RunAsNormalUser({home.Path()}, check);
        // Where no normal user's run was possible, the case is passed over without a failure.
        if (run.ran) {
            EXPECT_TRUE(run.succeeded);
        }
    }
}

TEST_F(CliSampleSiteTest, ADiskThatFillsMidRunEndsTheRunWithOneAndSaysSo) {
    // The small file system covers only the database's folder. It has to be mounted before
    // MakeDatabase, because a later mount would hide the database already there.
    const TmpfsMount disk(DatabaseOf(home_).parent_path().string(), "4m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs: " << disk.Error();
    }
    MakeDatabase(home_);
    // paced, so the run is still going when the disk fills
    CliProcess run(VANTREL_GET_ON_SITE_EXE,
                   Arguments({"风景", "--first", "10", "--threads", "2", "--limit-rate", "800",
                              "--json", "--folder", pictures_.string()}),
                   home_);
    // The first finished picture shows that the run got past opening its database, so the full
    // disk strikes in the middle of its work.
    ASSERT_TRUE(run.WaitForOutput("\"kind\":\"picture\"", std::chrono::seconds(120)));
    disk.Fill();
    const CliProcess::Result result = run.Finish();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("the disk is full"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("this run's records are lost"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("\"kind\":\"store\",\"problem\":\"disk-full\""), std::string::npos)
        << result.out;
    // The pictures lie outside the small file system, so all ten are saved even though their
    // records are lost.
    EXPECT_EQ(FilesBelow(pictures_).size(), 10u);
}

// The first run is slowed down so that it still holds the queue while the other two are started:
// one that gives up at once and one that waits.
TEST_F(CliSampleSiteTest, ASecondRunOnTheDataFolderEndsWithFourOrWaitsForTheFirst) {
    CliProcess first(VANTREL_GET_ON_SITE_EXE,
                     Arguments({"风景", "--first", "450", "--threads", "2", "--limit-rate", "3000",
                                "--json", "--folder", pictures_.string()}),
                     home_);
    // A picture can be finished only once the run is under way, so from here on the second run is
    // sure to meet it.
    ASSERT_TRUE(first.WaitForOutput("\"kind\":\"picture\"", std::chrono::seconds(120)));
    const CliProcess::Result second = Run({"风景", "--first", "5", "--folder", pictures_.string()});
    EXPECT_EQ(second.exitStatus, 4);
    EXPECT_NE(second.err.find("another Vantrel is using the data folder's queue"),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("--wait"), std::string::npos) << second.err;

    CliProcess waiting(VANTREL_GET_ON_SITE_EXE, Arguments({"--resume", "--wait", "--json"}), home_);
    const fs::path lock = fs::path(DatabaseOf(home_)) += ".lock";
    // The first run may be stopped only once the other is really waiting for the lock. Stopped
    // earlier, it could be gone before the other asks, and the wait would go untested.
    ASSERT_TRUE(WaitUntil([&] { return SomeoneWaitsToLock(lock); }));
    first.Signal(SIGINT);
    EXPECT_EQ(first.Finish().exitStatus, 130);
    const CliProcess::Result resumed = waiting.Finish();
    EXPECT_EQ(resumed.exitStatus, 0) << resumed.err;
    // The waiting run must find pictures to fetch, which shows that it took over what the
    // interrupted one left in the queue.
    EXPECT_EQ(resumed.out.find("\"pictures\":0,"), std::string::npos) << resumed.out;
}

// A forum whose image host answers its first picture requests 429 with an image type, as a site
// that limits its rate does.
class CliBusySiteTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a site that did not start.
    void SetUp() override { ASSERT_TRUE(site_.Started()) << site_.Error(); }

    CliProcess::Result Run(std::vector<std::string> arguments) const {
        // The argument list is taken by value, so the addresses can be put in front without
        // changing the caller's.
        arguments.insert(arguments.begin(), {Narrow(site_.ForumUrl()), Narrow(site_.ImageUrl())});
        return RunCli(VANTREL_GET_ON_SITE_EXE, arguments, home_);
    }
    // Each --json picture line's status and reason, in the order they finished.
    static std::vector<std::pair<std::string, std::string>> Outcomes(const std::string& out) {
        std::vector<std::pair<std::string, std::string>> outcomes;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json object = nlohmann::json::parse(line);
            // The summary is not a picture and is left out, so the size of the list is the number
            // of pictures that ended.
            if (object["kind"] == "picture") {
                outcomes.emplace_back(object["status"], object["reason"]);
            }
        }
        return outcomes;
    }

    // The first three picture requests are told to come back after one second. The site belongs to
    // the fixture, so each test starts with all three of these answers unused.
    SampleSiteProcess site_{{"--busy-pictures", "3", "--retry-after", "1"}};
    const TempFolder homeFolder_{"vantrel-get-busy"};
    const fs::path home_ = homeFolder_.Path();
    const fs::path pictures_ = home_ / "pictures";
};

TEST_F(CliBusySiteTest, ARunToldToWaitPausesAndEndsDone) {
    const auto start = std::chrono::steady_clock::now();
    const CliProcess::Result result = Run({"风景", "--first", "6", "--threads", "3", "--retries",
                                           "2", "--json", "--folder", pictures_.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    // The site asks for a wait of one second, so a run that finished sooner would have ignored it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    const auto outcomes = Outcomes(result.out);
    ASSERT_EQ(outcomes.size(), 6u);
    for (const auto& [status, reason] : outcomes) {
        EXPECT_EQ(status, "完成");
    }
    const std::map<std::string, std::string> files = FilesBelow(pictures_);
    ASSERT_EQ(files.size(), 6u);
    for (const auto& [path, bytes] : files) {
        EXPECT_TRUE(path.ends_with(".jpg") || path.ends_with(".png")) << path;
        // The text of the busy answer must not end up in a file named as a picture, even though
        // that answer claims an image type.
        EXPECT_NE(bytes, "too many requests") << path;
    }
}

TEST_F(CliBusySiteTest, WithoutRetriesTheAnswersToldToWaitFailAndAreFetchedNextTime) {
    // With one thread and no retries, requests go out in queue order, so the three busy answers
    // fall on exactly the first three pictures. The checks by index below rely on that.
    const CliProcess::Result first = Run({"风景", "--first", "5", "--threads", "1", "--retries",
                                          "0", "--json", "--folder", pictures_.string()});
    EXPECT_EQ(first.exitStatus, 1) << first.err;
    const auto outcomes = Outcomes(first.out);
    ASSERT_EQ(outcomes.size(), 5u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].first, i < 3 ? "失败" : "完成") << i;
        EXPECT_EQ(outcomes[i].second, i < 3 ? "HTTP status 429" : "") << i;
    }
    // the answers told to wait are kept as error pages, under no picture's extension
    int withoutExtension = 0;
    for (const auto& [path, bytes] : FilesBelow(pictures_)) {
        const bool extension = path.ends_with(".jpg") || path.ends_with(".png");
        withoutExtension += extension ? 0 : 1;
        // The equality works both ways: a busy page must have no picture extension, and a file
        // without one must be a busy page.
        EXPECT_EQ(bytes == "too many requests", !extension) << path;
    }
    EXPECT_EQ(withoutExtension, 3);

    // none of them entered the archive: the next run fetches those three and skips the rest
    const CliProcess::Result second =
        Run({"风景", "--first", "5", "--json", "--folder", pictures_.string()});
    ASSERT_EQ(second.exitStatus, 0) << second.err;
    int done = 0;
    int skipped = 0;
    for (const auto& [status, reason] : Outcomes(second.out)) {
        done += status == "完成" ? 1 : 0;
        skipped += status == "跳过" ? 1 : 0;
    }
    EXPECT_EQ(done, 3);
    EXPECT_EQ(skipped, 2);
}

}  // namespace
