/*
 * Checks that SaveSettings and LoadSettings carry the settings record through a real file, and
 * what they report when the file is short, out of range, unreadable, blocked by a folder or caught
 * in a killed save. The fixture asks SettingsFilePath where the file belongs, so a test can place
 * its own file or obstacle exactly there. Records are compared byte for byte. Tests that depend on
 * file modes go through AsNormalUser, since root passes such checks regardless.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_block.h"
#include "settings/settings_folders.h"
#include "support/normal_user.h"
#include "temp_home.h"

namespace {

using Outcome = SettingsFileResult::Outcome;

class SettingsFileTest : public TempHomeTest {
protected:
    // Runs checks as an ordinary user, for whom file modes count.
    void AsNormalUser(const std::function<void()>& checks) {
        // HasFailure condenses the expectations made inside checks into the one bool that comes
        // back as run.succeeded.
        const NormalUserRun run = RunAsNormalUser({Root()}, [&] {
            checks();
            return !HasFailure();
        });
        if (!run.ran) {
            // The skip returns from this helper and not from the calling test, so the steps after
            // the call, such as putting permissions back, still run.
            GTEST_SKIP() << run.whyNot;
        }
        EXPECT_TRUE(run.succeeded) << "the checks made as an ordinary user failed (above)";
    }
    // The settings file counts too, so 1 means that a save left no temporary beside it.
    std::size_t EntriesBesideTheFile() {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(SettingsFile().parent_path()),
                          std::filesystem::directory_iterator()));
    }

    std::filesystem::path SettingsFile() {
        Settings settings;
        return FileSystemPath(SettingsFilePath(settings));
    }

    // Makes no folder itself. ShortFileReplacesOnlyTheLeadingBytes calls it with nothing prepared,
    // so it relies on the path lookup having made the data folder.
    void WriteFile(const std::string& bytes) {
        // The unnamed stream is flushed and closed at the end of the statement, so a load right
        // after it sees all the bytes.
        std::ofstream(SettingsFile(), std::ios::binary) << bytes;
    }
};

// Every byte set, texts without a NUL included; the counts stay inside their ranges.
SettingsBlock Pattern(unsigned seed) {
    SettingsBlock block;
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    for (std::size_t i = 0; i < sizeof block; ++i) {
        // Byte i holds i * 7 + seed modulo 256, so seed 3 starts 3, 10, 17. Two neighbouring seeds
        // differ in every byte outside the two counts set below, which makes a mixture of both
        // records recognisable.
        bytes[i] = static_cast<unsigned char>(i * 7 + seed);
    }
    // Both counts must lie in the ranges that loading enforces, or the clamp would change them and
    // a byte comparison would fail. Seed 3 gives 4 threads and 13 seconds.
    block.threadCount = static_cast<std::int32_t>(1 + seed % 15);
    block.timeoutSeconds = static_cast<std::int32_t>(10 + seed);
    return block;
}

bool SameBytes(const SettingsBlock& a, const SettingsBlock& b) {
    // Bytes behind a text's terminating NUL count as well, which a comparison through the text
    // getters would miss.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The user hears of a failed save once; the saves after it fail as well, untold.
void ExpectSaveFailsToldOnce(Settings& settings, int error) {
    // The settings object passed in must not have reported a failed save yet, because the first
    // call here expects tellUser to be set.
    const SettingsFileResult first = SaveSettings(settings);
    EXPECT_EQ(first.outcome, Outcome::Failed);
    EXPECT_EQ(first.error, error);
    EXPECT_TRUE(first.tellUser);
    const SettingsFileResult second = SaveSettings(settings);
    EXPECT_EQ(second.outcome, Outcome::Failed);
    EXPECT_FALSE(second.tellUser);
}

TEST_F(SettingsFileTest, FilePathIsTheDataFolderAndItsName) {
    Settings settings;
    EXPECT_EQ(SettingsFilePath(settings),
              PathText((Root() / "config").string()) + u"/" + ProgramBaseName() + u"/vantrel.cfg");
}

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsStay) {
    Settings settings;
    EXPECT_FALSE(LoadSettings(settings));
    EXPECT_TRUE(SameBytes(settings.block(), DefaultSettingsBlock()));
}

TEST_F(SettingsFileTest, SaveAndLoadKeepEveryByte) {
    Settings saved;
    saved.setBlock(Pattern(3));
    ASSERT_TRUE(SaveSettings(saved));
    // The file is the bare record, so its size is part of the format: a changed field size would
    // make existing files load differently.
    EXPECT_EQ(std::filesystem::file_size(SettingsFile()), 4312u);

    Settings loaded;
    ASSERT_TRUE(LoadSettings(loaded));
    EXPECT_TRUE(SameBytes(loaded.block(), Pattern(3)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SettingsFile().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SettingsFileTest, ShortFileReplacesOnlyTheLeadingBytes) {
    std::string bytes(100, 'a');
    const std::int32_t counts[] = {7, 1};
    // The 100 bytes split into two 4-byte counts, 7 and 1, and 92 letters that start the download
    // folder. Everything behind them keeps its default, and the zero byte that follows the last
    // letter ends the text.
    std::memcpy(bytes.data(), counts, sizeof counts);
    WriteFile(bytes);

    Settings settings;
    ASSERT_TRUE(LoadSettings(settings));
    SettingsBlock expected = DefaultSettingsBlock();
    expected.threadCount = 7;
    expected.displayMode = 1;
    std::memset(expected.downloadFolder.data(), 'a', 92);
    EXPECT_TRUE(SameBytes(settings.block(), expected));
    EXPECT_EQ(settings.storedDownloadFolder(), std::u16string(92, u'a'));
}

TEST_F(SettingsFileTest, CountsOutsideTheDialogRangesAreClampedOnLoad) {
    const struct {
        // Threads are held to 1 to 15 and the timeout to 10 to 300 seconds: 99 and 1000 load as 15
        // and 300, while values on the limits stay as they are.
        std::int32_t threadCount, timeoutSeconds, expectedThreads, expectedTimeout;
    } cases[] = {{0, 5, 1, 10},      {-3, -1, 1, 10}, {99, 1000, 15, 300},
                 {15, 300, 15, 300}, {1, 10, 1, 10},  {8, 60, 8, 60}};
    for (const auto& c : cases) {
        SettingsBlock block = DefaultSettingsBlock();
        block.threadCount = c.threadCount;
        block.timeoutSeconds = c.timeoutSeconds;
        // Writing the raw record gets the out-of-range counts into the file without passing
        // through a setter or SaveSettings.
        WriteFile(std::string(reinterpret_cast<const char*>(&block), sizeof block));
        Settings settings;
        ASSERT_TRUE(LoadSettings(settings));
        EXPECT_EQ(settings.threadCount(), c.expectedThreads) << c.threadCount;
        EXPECT_EQ(settings.timeoutSeconds(), c.expectedTimeout) << c.timeoutSeconds;
    }
}

TEST_F(SettingsFileTest, UnusableDataFolderMeansDefaultsAndFailedSaves) {
    // A plain file in this place stops the folder from being made for root as well, so no change
    // of user is needed.
    std::ofstream(Root() / "config") << "a file where the config folder should be";
    Settings settings;
    EXPECT_FALSE(LoadSettings(settings));
    EXPECT_FALSE(SaveSettings(settings));
    EXPECT_TRUE(SameBytes(settings.block(), DefaultSettingsBlock()));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    Settings saved;
    saved.setBlock(Pattern(4));
    ASSERT_TRUE(SaveSettings(saved));
    // The owner loses access too, so even an ordinary user who owns the file gets EACCES.
    std::filesystem::permissions(SettingsFile(), std::filesystem::perms::none);

    AsNormalUser([&] {
        Settings settings;
        const SettingsFileResult load = LoadSettings(settings);
        EXPECT_EQ(load.outcome, Outcome::Unreadable);
        EXPECT_EQ(load.error, EACCES);
        EXPECT_TRUE(load.tellUser);
        EXPECT_EQ(load.path, SettingsFilePath(settings));
        EXPECT_TRUE(SameBytes(settings.block(), DefaultSettingsBlock()));

        settings.setThreadCount(9);
        const SettingsFileResult save = SaveSettings(settings);
        // After an unreadable load the save is refused with the same error instead of replacing a
        // record that could not be read. The new thread count stays in memory, and the old file
        // survives.
        EXPECT_EQ(save.outcome, Outcome::Refused);
        EXPECT_EQ(save.error, EACCES);
        EXPECT_FALSE(save.tellUser) << "the load told it";
        EXPECT_FALSE(LoadSettings(settings).tellUser) << "told once";
    });

    // Read access comes back so that the test itself can compare the file with the record saved at
    // the start.
    std::filesystem::permissions(SettingsFile(), std::filesystem::perms::owner_read);
    Settings kept;
    ASSERT_TRUE(LoadSettings(kept));
    EXPECT_TRUE(SameBytes(kept.block(), Pattern(4)));
    EXPECT_EQ(EntriesBesideTheFile(), 1u);
}

TEST_F(SettingsFileTest, ASettingsFileLinkThatLoopsIsKeptToo) {
    std::filesystem::create_directories(SettingsFile().parent_path());
    // The target is relative and names the link itself, so following it never ends and the system
    // answers ELOOP.
    std::filesystem::create_symlink("vantrel.cfg", SettingsFile());
    Settings settings;
    const SettingsFileResult load = LoadSettings(settings);
    EXPECT_EQ(load.outcome, Outcome::Unreadable);
    EXPECT_EQ(load.error, ELOOP);
    EXPECT_EQ(SaveSettings(settings).outcome, Outcome::Refused);
    // symlink_status looks at the link without following it; status would run into the loop.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(SettingsFile())));
}

TEST_F(SettingsFileTest, AFolderInTheFilesPlaceMeansDefaultsAndAFailureToldOnce) {
    // Creates a folder called vantrel.cfg. Loading treats it as no file, so the save is attempted
    // and fails with EISDIR, where an unreadable file would have it refused.
    std::filesystem::create_directories(SettingsFile());
    Settings settings;
    EXPECT_EQ(LoadSettings(settings).outcome, Outcome::NoFile);
    ExpectSaveFailsToldOnce(settings, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
    EXPECT_EQ(EntriesBesideTheFile(), 1u) << "no temporary left";
}

TEST_F(SettingsFileTest, AReadOnlyDataFolderFailsTheSaveToldOnce) {
    std::filesystem::create_directories(SettingsFile().parent_path());
    // Read and execute still allow looking names up, so the load finds no file there; without
    // write permission, adding an entry fails with EACCES.
    std::filesystem::permissions(
        SettingsFile().parent_path(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    AsNormalUser([&] {
        Settings settings;
        EXPECT_EQ(LoadSettings(settings).outcome, Outcome::NoFile);
        ExpectSaveFailsToldOnce(settings, EACCES);
    });
    std::filesystem::permissions(SettingsFile().parent_path(), std::filesystem::perms::owner_all);
}

TEST_F(SettingsFileTest, KillDuringSaveLeavesTheOldOrTheNewRecord) {
    Settings settings;
    const SettingsBlock first = Pattern(1);
    const SettingsBlock second = Pattern(2);
    settings.setBlock(first);
    // A complete record has to exist before the first kill, or a child killed early could leave no
    // file to load.
    ASSERT_TRUE(SaveSettings(settings));

    // The fixed seed repeats the same series of delays, from 0 to 2999 microseconds, in every run.
    std::mt19937 random(42);
    for (int kills = 1; kills <= 200; ++kills) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child cannot fall through into the rest of the test;
            // SIGKILL ends it. It starts with the second record because the first one was saved
            // before the loop.
            for (unsigned i = 0;; ++i) {
                settings.setBlock(i % 2 == 0 ? second : first);
                SaveSettings(settings);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the file is read, and leaves no zombie
        // behind after each of the 200 rounds.
        waitpid(child, nullptr, 0);

        Settings loaded;
        ASSERT_TRUE(LoadSettings(loaded));
        const SettingsBlock block = loaded.block();
        // Either record is right, since the kill may come before or after the replacement; a
        // mixture or a cut file matches neither.
        ASSERT_TRUE(SameBytes(block, first) || SameBytes(block, second)) << "after kill " << kills;
    }
}

}  // namespace
