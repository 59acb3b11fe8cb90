/*
 * Tests writing a picture so that it shows up under its name whole or not at all. A PictureFile is
 * made for a folder; Begin opens a temporary, Write adds bytes, and Commit gives the finished file
 * its name. Dropping the object before Commit leaves nothing behind. The first Begin in a folder
 * during a run also removes temporaries left by processes that have ended, and BeginPictureRun
 * starts a new run.
 */
#include "download/picture_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "download/picture_temporaries.h"
#include "support/finished_process.h"
#include "support/temp_folder.h"

namespace {

// Every test runs once writing unnamed files and once through named temporaries, the way a file
// system without unnamed files is written.
class PictureFileTest : public testing::TestWithParam<bool> {
protected:
    PictureFileTest() {
        ForceNamedPictureTemporariesForTesting(GetParam());
        // Starts a new run for each test, so that what an earlier test swept doesn't count here.
        BeginPictureRun();
    }
    // The switch lies outside the fixture and would otherwise stay on for tests that run later.
    ~PictureFileTest() override { ForceNamedPictureTemporariesForTesting(false); }

    std::u16string Path(const char* name) const {
        return folder.Text() + u"/" +
               std::u16string(name, name + std::char_traits<char>::length(name));
    }
    // Stops at the first refused write; the last block is shorter when the size isn't a multiple
    // of the block, as substr cuts at the end.
    static bool WriteInBlocks(PictureFile& file, const std::string& bytes,
                              std::size_t block = 1024) {
        for (std::size_t at = 0; at < bytes.size(); at += block) {
            if (!file.Write(std::string_view(bytes).substr(at, block))) {
                return false;
            }
        }
        return true;
    }
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(folder.Path() / name) << bytes;
    }

    TempFolder folder;
};

std::string Picture(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The pattern repeats after 251 bytes, a prime that divides none of the block sizes used,
        // so a block that is lost, doubled or out of place changes the content. It also contains
        // zero bytes, which text handling would trip over.
        bytes[i] = static_cast<char>(i * 13 % 251);
    }
    return bytes;
}

TEST_P(PictureFileTest, AppearsWholeOnlyWhenCommitted) {
    const std::string picture = Picture(300000);
    // blocks that fill the write buffer exactly, that overrun it, and that are larger than it
    for (const std::size_t block : {1024, 1000, 70000}) {
        SCOPED_TRACE(block);
        PictureFile file(folder.Text());
        ASSERT_TRUE(file.Begin());
        ASSERT_TRUE(WriteInBlocks(file, picture, block));
        // Size counts the bytes accepted, so it is complete before Commit, whether or not the last
        // of them have left the write buffer.
        EXPECT_EQ(file.Size(), 300000);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "p.jpg"));
        // the named temporary is the only name while the picture is being written
        EXPECT_EQ(folder.Files().size(), GetParam() ? 1u : 0u);
        ASSERT_TRUE(file.Commit(Path("p.jpg")));
        EXPECT_EQ(TempFolder::Read(folder.Path() / "p.jpg"), picture);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.jpg"});
        // Removed so that the next block size starts without the file and the check that it
        // doesn't exist yet keeps its meaning.
        std::filesystem::remove(folder.Path() / "p.jpg");
    }
}

TEST_P(PictureFileTest, ReplacesAnExistingFileWhole) {
    Put("p.jpg", "old picture");
    PictureFile file(folder.Text());
    ASSERT_TRUE(file.Begin());
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Commit(Path("p.jpg")));
    EXPECT_EQ(TempFolder::Read(folder.Path() / "p.jpg"), "new");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.jpg"});
}

TEST_P(PictureFileTest, BeginAgainDropsWhatAnEarlierResponseWrote) {
    PictureFile file(folder.Text());
    ASSERT_TRUE(file.Begin());
    ASSERT_TRUE(WriteInBlocks(file, Picture(200000)));
    // A second Begin starts from nothing: Size goes back to 0, and the 200000 bytes of the first
    // response must not trail behind the five of "final".
    ASSERT_TRUE(file.Begin());
    ASSERT_TRUE(file.Write("final"));
    EXPECT_EQ(file.Size(), 5);
    ASSERT_TRUE(file.Commit(Path("p.gif")));
    EXPECT_EQ(TempFolder::Read(folder.Path() / "p.gif"), "final");
}

// Prepare may open the file ahead of the answer. It can be called twice, reports no failure
// itself, and leaves the outcome to Begin, which returns false for a folder that doesn't exist.
TEST_P(PictureFileTest, PreparedFileIsTheOneBeginWritesAndLeavesNothingUnbegun) {
    {
        PictureFile unanswered(folder.Text());
        unanswered.Prepare();
    }
    EXPECT_TRUE(folder.Files().empty());
    PictureFile file(folder.Text());
    file.Prepare();
    file.Prepare();
    ASSERT_TRUE(file.Begin());
    ASSERT_TRUE(file.Write("whole"));
    ASSERT_TRUE(file.Commit(Path("p.jpg")));
    EXPECT_EQ(TempFolder::Read(folder.Path() / "p.jpg"), "whole");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.jpg"});
    PictureFile noFolder(folder.Text() + u"/missing");
    noFolder.Prepare();
    EXPECT_FALSE(noFolder.Begin());
}

TEST_P(PictureFileTest, LeavesNothingWhenNotCommittedOrTheNameFails) {
    Put("kept.jpg", "old");
    {
        PictureFile abandoned(folder.Text());
        ASSERT_TRUE(abandoned.Begin());
        ASSERT_TRUE(WriteInBlocks(abandoned, Picture(100000)));
    }
    std::filesystem::create_directory(folder.Path() / "dir.jpg");
    // In order: a folder in the way of the name, a folder that doesn't exist, an empty name, and a
    // path outside the folder the file was made for. The temporary of each refused file has to be
    // gone as well.
    const std::u16string refused[] = {Path("dir.jpg"), Path("missing/p.jpg"), folder.Text() + u"/",
                                      u"/tmp/elsewhere.jpg"};
    for (const std::u16string& path : refused) {
        PictureFile file(folder.Text());
        ASSERT_TRUE(file.Begin());
        ASSERT_TRUE(file.Write("x"));
        EXPECT_FALSE(file.Commit(path));
    }
    PictureFile neverBegun(folder.Text());
    EXPECT_FALSE(neverBegun.Commit(Path("never.jpg")));
    PictureFile noFolder(folder.Text() + u"/missing");
    EXPECT_FALSE(noFolder.Begin());
    EXPECT_FALSE(noFolder.Write("x"));
    // Only kept.jpg is listed: Files() leaves out the empty folder dir.jpg made above.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"kept.jpg"});
    EXPECT_EQ(TempFolder::Read(folder.Path() / "kept.jpg"), "old");
}

// By default Begin fails and creates nothing when the folder is gone. With MissingFolder::Made it
// creates the whole chain, here two levels, but it doesn't replace a plain file that stands where
// the folder should be.
TEST_P(PictureFileTest, FolderGoneWhenTheFileOpensIsMadeAgainOnlyWhenAsked) {
    const std::u16string gone = folder.Text() + u"/gone/deeper";
    PictureFile fails(gone);
    EXPECT_FALSE(fails.Begin());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "gone"));
    PictureFile made(gone, PictureFile::MissingFolder::Made);
    ASSERT_TRUE(made.Begin());
    ASSERT_TRUE(made.Write("whole"));
    ASSERT_TRUE(made.Commit(gone + u"/p.jpg"));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"gone/deeper/p.jpg"});
    std::ofstream(folder.Path() / "plain") << "a file, not a folder";
    PictureFile notAFolder(folder.Text() + u"/plain", PictureFile::MissingFolder::Made);
    EXPECT_FALSE(notAFolder.Begin());
}

TEST_P(PictureFileTest, FirstWriteOfARunRemovesTemporariesOfProcessesThatEnded) {
    const std::string dead = ".vantrel-" + std::to_string(FinishedProcess());
    // The parent process is still running while the test does, so its temporary counts as in use.
    const std::string alive = ".vantrel-" + std::to_string(getppid());
    // Close to the pattern but to be kept: a temporary of a live process, a name without number
    // and ending, one with another ending, and an ordinary picture. Just ".vantrel-", the id of an
    // ended process, a number and ".part" together mark a file for removal.
    std::vector<std::string> kept{alive + "-1.part", dead, dead + "-2.jpg", "1.picture.jpg"};
    std::sort(kept.begin(), kept.end());
    for (const std::string& name : kept) {
        Put(name.c_str(), "x");
    }
    // this process's own temporaries are its files in progress, not the others'
    const auto others = [this] {
        std::vector<std::string> files = folder.Files();
        // The dash after the process id matters: without it, id 12 would also match the files of
        // process 123.
        std::erase_if(files, [](const std::string& name) {
            return name.starts_with(".vantrel-" + std::to_string(getpid()) + "-");
        });
        return files;
    };

    Put((dead + "-1.part").c_str(), "partial");
    PictureFile first(folder.Text());
    ASSERT_TRUE(first.Begin());
    EXPECT_EQ(others(), kept);

    // Put there after the folder was swept, so it stays until the next run: one file more than the
    // kept ones.
    Put((dead + "-7.part").c_str(), "partial");
    PictureFile laterInTheRun(folder.Text());
    ASSERT_TRUE(laterInTheRun.Begin());
    EXPECT_EQ(others().size(), kept.size() + 1) << "a folder is swept once per run";

    BeginPictureRun();
    PictureFile nextRun(folder.Text());
    ASSERT_TRUE(nextRun.Begin());
    EXPECT_EQ(others(), kept);
}

// Bool() runs each test with false and then true, which the name generator turns into Unnamed and
// Named.
INSTANTIATE_TEST_SUITE_P(Temporaries, PictureFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Named" : "Unnamed";
                         });

}  // namespace
