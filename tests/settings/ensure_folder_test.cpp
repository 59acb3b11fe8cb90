/*
 * Checks how folders are made, recognised and judged fit for files, against a real file system.
 * Each case works with relative paths inside its own temporary folder, so the fixture moves the
 * process there and back. Expected failures come from a plain file in the way, from /proc, or from
 * a folder without write permission. Most cases also look at the disk afterwards, because a
 * refused or merely checked path must leave nothing new.
 */
#include "settings/ensure_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/normal_user.h"
#include "temp_home.h"

namespace {

namespace fs = std::filesystem;

// Runs each case inside the temporary folder, so relative paths land there.
class EnsureFolderTest : public TempHomeTest {
protected:
    // The base makes the folders first. The working folder belongs to the whole process, so the
    // old one is kept and TearDown returns to it before the temporary folder is removed.
    void SetUp() override {
        TempHomeTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(Root());
    }
    void TearDown() override {
        fs::current_path(previous_);
        TempHomeTest::TearDown();
    }

    // Counts direct entries only. The base fixture has already made "home" here, so callers
    // compare two counts instead of expecting zero.
    static std::size_t EntriesHere() {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator("."), fs::directory_iterator()));
    }

private:
    fs::path previous_;
};

TEST_F(EnsureFolderTest, EmptyPathIsTrueAndMakesNothing) {
    const std::size_t before = EntriesHere();
    EXPECT_TRUE(EnsureFolder(u""));
    EXPECT_EQ(EntriesHere(), before);
}

TEST_F(EnsureFolderTest, MissingLevelsAreMadeAndADoubledSeparatorCountsOnce) {
    EXPECT_TRUE(EnsureFolder(u"one/two//three"));
    EXPECT_TRUE(fs::is_directory("one/two/three"));
    // Exactly one entry, "two", shows that the doubled separator made no extra level. The cases
    // below show that a backslash separates too, and that an existing path succeeds.
    EXPECT_EQ(std::distance(fs::directory_iterator("one"), fs::directory_iterator()), 1);
    EXPECT_TRUE(EnsureFolder(u"back\\slash\\\\es"));
    EXPECT_TRUE(fs::is_directory("back/slash/es"));
    EXPECT_TRUE(EnsureFolder(u"trailing/"));
    EXPECT_TRUE(fs::is_directory("trailing"));
    EXPECT_TRUE(EnsureFolder(u"one/two/three"));
}

TEST_F(EnsureFolderTest, PathsThroughOrAtAFileFail) {
    std::ofstream("file") << "x";
    EXPECT_FALSE(EnsureFolder(u"file"));
    EXPECT_FALSE(EnsureFolder(u"file/sub/deeper"));
    EXPECT_FALSE(FolderExists(u"file"));
    // The failed "file/sub/deeper" must not have left its lower levels in the working folder.
    EXPECT_FALSE(fs::exists("sub"));
}

TEST_F(EnsureFolderTest, UnreachableOutermostLevelFailsAndMakesNothing) {
    // /proc refuses new folders even to root, so this holds whoever runs the tests.
    EXPECT_FALSE(EnsureFolder(u"/proc/vantrel-missing/a/b"));
    EXPECT_FALSE(fs::exists("/proc/vantrel-missing"));
}

TEST_F(EnsureFolderTest, FolderExistsOnlyForFolders) {
    fs::create_directory("dir");
    std::ofstream("plain") << "x";
    EXPECT_TRUE(FolderExists(u"dir"));
    EXPECT_TRUE(FolderExists(u"/"));
    EXPECT_FALSE(FolderExists(u"plain"));
    EXPECT_FALSE(FolderExists(u"missing"));
    EXPECT_FALSE(FolderExists(u""));
}

TEST_F(EnsureFolderTest, AFolderFitForFilesIsOneAFileCanBeMadeInOrBeneath) {
    fs::create_directories("pictures/old");
    std::ofstream("file") << "x";
    const struct {
        const char16_t* path;
        FolderFitness fitness;
    } cases[] = {
        {u"", FolderFitness::Usable},
        {u"pictures", FolderFitness::Usable},
        {u"pictures/old/", FolderFitness::Usable},
        {u"pictures\\new\\deeper", FolderFitness::Usable},
        {u"file", FolderFitness::NotAFolder},
        {u"file/sub", FolderFitness::CannotBeMade},
        {u"/proc", FolderFitness::NotWritable},
        {u"/proc/vantrel-missing/a", FolderFitness::CannotBeMade},
    };
    // A missing folder is judged by its nearest existing parent: "pictures\new\deeper" is usable
    // because "pictures" is. NotAFolder is for a file at the path itself, CannotBeMade for one
    // further up.
    for (const auto& c : cases) {
        EXPECT_EQ(CheckFolderForFiles(c.path), c.fitness) << fs::path(std::u16string(c.path));
    }
    EXPECT_FALSE(fs::exists("pictures/new")) << "checking makes no folder";
    // The one entry is "old", made above.
    EXPECT_EQ(std::distance(fs::directory_iterator("pictures"), fs::directory_iterator()), 1)
        << "nor leaves its trial file";
}

TEST_F(EnsureFolderTest, AReadOnlyFolderIsNotFitForFilesNorForFoldersBeneath) {
    const fs::path folder = Root() / "read-only";
    fs::create_directory(folder);
    // Root ignores permission bits, so the check would find the folder writable if it ran as root.
    const NormalUserRun run = RunAsNormalUser({Root()}, [&] {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        const bool refused =
            CheckFolderForFiles(folder.u16string()) == FolderFitness::NotWritable &&
            CheckFolderForFiles((folder / "sub").u16string()) == FolderFitness::CannotBeMade;
        // Write permission comes back before the result is returned, so that the folder can be
        // cleaned up.
        fs::permissions(folder, fs::perms::owner_all);
        return refused;
    });
    if (!run.ran) {
        GTEST_SKIP() << run.whyNot;
    }
    EXPECT_TRUE(run.succeeded);
}

}  // namespace
