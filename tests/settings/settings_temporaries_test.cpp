/*
 * Checks how temporaries of a save are named and which leftovers RemoveStaleSettingsTemporaries
 * deletes. The fixture puts files with chosen names and ages beside the settings file, and the
 * listing afterwards must equal the names meant to survive.
 */
#include "settings/settings_temporaries.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "support/finished_process.h"
#include "temp_home.h"

namespace {

class SettingsTemporariesTest : public TempHomeTest {
protected:
    std::filesystem::path Folder() {
        Settings settings;
        return std::filesystem::path(FileSystemPath(SettingsFilePath(settings))).parent_path();
    }
    void Put(const std::string& name, std::chrono::minutes age = std::chrono::minutes(0)) {
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() / name) << "partial";
        // Setting the write time back makes a file look old without any waiting.
        std::filesystem::last_write_time(Folder() / name,
                                         std::filesystem::file_time_type::clock::now() - age);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so both sides are sorted before comparing.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SettingsTemporariesTest, TemplateCarriesTheSavingProcess) {
    EXPECT_EQ(SettingsTemporaryTemplate("/d/vantrel.cfg"),
              "/d/vantrel.cfg." + std::to_string(getpid()) + ".XXXXXX");
}

TEST_F(SettingsTemporariesTest, StartRemovesOnlyTemporariesNoProcessWillFinish) {
    const std::string dead = "vantrel.cfg." + std::to_string(FinishedProcess());
    // The parent process is still there while the test runs, so its id stands for a save in
    // progress.
    const std::string alive = "vantrel.cfg." + std::to_string(getppid());
    // Each name misses one condition for removal: its process is alive, its ending has seven
    // characters instead of six, it has no ending, it has no process id but is new, or it does not
    // belong to the settings file.
    std::vector<std::string> kept{"vantrel.cfg",        alive + ".a1B2c3",  dead + ".a1B2c3d", dead,
                                  "vantrel.cfg.Fresh1", "other.cfg.Qw12Er", "notes.txt"};
    for (const std::string& name : kept) {
        Put(name);
    }
    Put(dead + ".a1B2c3");
    // Without a process id the age decides: two minutes is old enough to go, while the new Fresh1
    // stays.
    Put("vantrel.cfg.Old123", std::chrono::minutes(2));
    Settings settings;
    RemoveStaleSettingsTemporaries(settings);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(), kept);
}

}  // namespace
