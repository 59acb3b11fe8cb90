// The settings file under saves killed at random moments and under a full disk: it always holds
// the old or the new 4,312 bytes, never a part or a mix.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "reliability/tmpfs_mount.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_block.h"
#include "settings/settings_file.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"
#include "support/temp_folder.h"

namespace {

constexpr int kKills = 1000;

// The record's data folder is computed once per process: give the whole process one scratch home.
Settings& ScratchSettings() {
    // The home must exist and the variable must be set before the first GetSettings call; the
    // static initialisers run once, in this order.
    static TempFolder home;
    static Settings& settings = []() -> Settings& {
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        return GetSettings();
    }();
    return settings;
}

std::string FileOf(Settings& settings) {
    return FileSystemPath(SettingsFilePath(settings));
}

// A file that cannot be opened gives an empty string, which equals neither record, so a missing
// settings file fails the checks too.
std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file is expected to be the plain memory image of the block, so whole contents can be
// compared with it.
std::string BytesOf(const SettingsBlock& block) {
    return {reinterpret_cast<const char*>(&block), sizeof block};
}

// Two records that differ in every field, so that a mix of them shows.
SettingsBlock Variant(char fill, std::int32_t number) {
    SettingsBlock block = DefaultSettingsBlock();
    // Overwrites the defaults completely; the numeric fields set below then get values in a
    // sensible range. For number 7 that is 7 threads, name mode 7 % 3 = 1 and a timeout of 17
    // seconds.
    std::memset(&block, fill, sizeof block);
    block.threadCount = number;
    block.displayMode = number % 2;
    block.nameMode = number % 3;
    block.timeoutSeconds = 10 + number;
    block.reserved = number;
    return block;
}

// Counts whatever lies beside the settings file, under any name, so a filler file counts as well.
std::size_t LeftoverTemporaries(const std::string& settingsFile) {
    const std::filesystem::path file(settingsFile);
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        count += entry.path() != file ? 1 : 0;
    }
    return count;
}

TEST(SettingsDurabilityTest, SavesKilledAtRandomMomentsLeaveTheOldOrTheNewFile) {
    Settings& settings = ScratchSettings();
    const SettingsBlock oldBlock = Variant('o', 3);
    const SettingsBlock newBlock = Variant('n', 7);
    settings.setBlock(oldBlock);
    // A complete old file must be there before the first kill, since a kill may fall before the
    // child has saved anything.
    ASSERT_TRUE(SaveSettings(settings));
    const std::string path = FileOf(settings);
    const std::string oldBytes = BytesOf(oldBlock);
    const std::string newBytes = BytesOf(newBlock);

    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 3000);
    int newSeen = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        // The child works on its own copy of the settings, so the parent's record stays the old
        // one. It never leaves its loop, and so never runs the rest of the test or any destructor.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Alternating the two records makes each further save change the file, so a partial
            // write would show.
            for (bool useNew = true;; useNew = !useNew) {
                settings.setBlock(useNew ? newBlock : oldBlock);
                SaveSettings(settings);
            }
        }
        // Between 0 and 3 ms, drawn anew each round, to spread the kills over the steps of a save.
        usleep(static_cast<useconds_t>(killAfterMicroseconds(random)));
        ::kill(child, SIGKILL);
        // Once the child is collected nothing writes any more, so the file read next is what the
        // kill left.
        waitpid(child, nullptr, 0);
        const std::string contents = Contents(path);
        ASSERT_TRUE(contents == oldBytes || contents == newBytes)
            << "kill " << kill << " (seed " << seed << "): " << contents.size() << " bytes";
        newSeen += contents == newBytes ? 1 : 0;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%d kills in %.2f s, the new file after %d, %zu temporary files left behind\n",
                kKills, seconds.count(), newSeen, LeftoverTemporaries(path));
    // some saves were whole before the kill, so the kills fell before, inside and after saves
    EXPECT_GT(newSeen, 0);
    RemoveStaleSettingsTemporaries(settings);
    EXPECT_EQ(LeftoverTemporaries(path), 0u) << "the next start removes what the kills left";
}

TEST(SettingsDurabilityTest, SaveOnAFullDiskKeepsTheOldSettings) {
    Settings& settings = ScratchSettings();
    // The mount covers the data folder and hides what the other test left there, so the old record
    // has to be saved anew on the small disk.
    const TmpfsMount disk(FileSystemPath(DataFolder(settings)), "1m");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << disk.Error();
    }
    const SettingsBlock oldBlock = Variant('o', 4);
    settings.setBlock(oldBlock);
    ASSERT_TRUE(SaveSettings(settings));
    // Filled only after the old record is saved, so that there is a file to keep.
    disk.Fill();

    settings.setBlock(Variant('n', 8));
    const SettingsFileResult full = SaveSettings(settings);
    EXPECT_EQ(full.outcome, SettingsFileResult::Outcome::Failed);
    EXPECT_EQ(full.error, ENOSPC);
    // This second save fails on the same full disk, but must not ask for another message to the
    // user.
    EXPECT_FALSE(SaveSettings(settings).tellUser) << "told once";
    // The record in memory is already the new one; only the file must still hold the old bytes.
    EXPECT_EQ(Contents(FileOf(settings)), BytesOf(oldBlock));
    // A count of 1 also shows that both failed saves left no temporary file of their own.
    EXPECT_EQ(LeftoverTemporaries(FileOf(settings)), 1u) << "only the filler beside the file";
}

}  // namespace
