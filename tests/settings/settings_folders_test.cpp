/*
 * Checks where the program keeps its data, state and downloads, as decided by the XDG variables,
 * the user-dirs.dirs file and the stored setting. Every default ends in the program's base name,
 * which here is that of the test executable, hence "settings_test" in the expected paths. The
 * fixture points HOME and XDG_CONFIG_HOME into a temporary folder, and cases change the
 * environment from there.
 */
#include "settings/settings_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/ensure_folder.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "temp_home.h"

namespace {

// The name starts after the last separator that is not the path's final character, so "/usr/bin/"
// gives "bin/" and "dir/", with no folder before it, gives nothing. Only dots within the name cut
// it: "/x.d/prog" stays "prog", while ".hidden" is cut to nothing.
TEST(ProgramBaseNameTest, NameIsCutAtItsFirstDotAndNeedsAFolder) {
    const struct {
        std::u16string path, name;
    } cases[] = {
        {u"/opt/tools/a.b.exe", u"a"},
        {u"a.b.exe", u""},
        {u"/usr/bin/", u"bin/"},
        {u"/usr/lib/vantrel", u"vantrel"},
        {u"/x.d/prog", u"prog"},
        {u"/x/.hidden", u""},
        {u"dir/", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramBaseNameOf(c.path), c.name) << std::string(c.path.begin(), c.path.end());
    }
    EXPECT_EQ(ProgramBaseName(), u"settings_test");
}

class SettingsFoldersTest : public TempHomeTest {
protected:
    std::u16string Under(const std::string& relative) {
        return PathText((Root() / relative).string());
    }
};

TEST_F(SettingsFoldersTest, DataFolderIsMadeOnceUnderTheConfigFolder) {
    Settings settings;
    const std::u16string folder = DataFolder(settings);
    EXPECT_EQ(folder, Under("config") + u"/settings_test");
    EXPECT_TRUE(FolderExists(folder));

    // The same Settings keeps its first answer, so a later change of the variable does not move
    // the data folder.
    setenv("XDG_CONFIG_HOME", (Root() / "elsewhere").c_str(), 1);
    EXPECT_EQ(DataFolder(settings), folder);
}

TEST_F(SettingsFoldersTest, DataFolderFallsBackToDotConfig) {
    unsetenv("XDG_CONFIG_HOME");
    Settings settings;
    EXPECT_EQ(DataFolder(settings), Under("home") + u"/.config/settings_test");
}

TEST_F(SettingsFoldersTest, StateFolderIsUnderTheStateHomeElseDotLocalState) {
    setenv("XDG_STATE_HOME", (Root() / "state").c_str(), 1);
    EXPECT_EQ(StateFolder(), Under("state") + u"/settings_test");
    // a relative value is no value by the XDG rules
    setenv("XDG_STATE_HOME", "state", 1);
    EXPECT_EQ(StateFolder(), Under("home") + u"/.local/state/settings_test");
    // Also the clean-up: the fixture does not reset this variable for the next test.
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(StateFolder(), Under("home") + u"/.local/state/settings_test");
}

TEST_F(SettingsFoldersTest, DefaultDownloadFolderIsMadeUnderDocuments) {
    Settings settings;
    const std::u16string folder = DownloadFolder(settings);
    EXPECT_EQ(folder, Under("home") + u"/Documents/settings_test");
    EXPECT_TRUE(FolderExists(folder));
    // The default is worked out, not stored, so an empty setting still means "use the default".
    EXPECT_EQ(settings.storedDownloadFolder(), u"");

    // A folder deleted between two calls is made again.
    std::filesystem::remove(FileSystemPath(folder));
    DownloadFolder(settings);
    EXPECT_TRUE(FolderExists(folder));
}

TEST_F(SettingsFoldersTest, DocumentsFolderComesFromTheUserDirsFileOrTheEnvironment) {
    // The fixture only names the config folder in the environment; it has to exist before the file
    // can be written.
    std::filesystem::create_directories(Root() / "config");
    std::ofstream(Root() / "config" / "user-dirs.dirs")
        << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    Settings settings;
    EXPECT_EQ(DownloadFolder(settings), Under("home") + u"/Papers/settings_test");

    // The variable outranks the file, and the same Settings follows the change at once, unlike
    // DataFolder.
    setenv("XDG_DOCUMENTS_DIR", (Root() / "docs").c_str(), 1);
    EXPECT_EQ(DownloadFolder(settings), Under("docs") + u"/settings_test");
}

TEST_F(SettingsFoldersTest, StoredDownloadFolderIsReturnedUncheckedAndNotMade) {
    Settings settings;
    const std::u16string stored = Under("not/made/yet");
    settings.setDownloadFolder(stored);
    // No program name is added to a folder the user chose.
    EXPECT_EQ(DownloadFolder(settings), stored);
    EXPECT_FALSE(FolderExists(stored));
}

}  // namespace
