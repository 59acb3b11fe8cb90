/*
 * Checks the five-slot histories of folders and bars: new text goes on top and pushes the others
 * down, text already held changes nothing, and long text is cut to its slot. Reading a history
 * gives all five slots, so unused ones appear as empty strings.
 */
#include "settings/settings_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"

namespace {

using Entries = std::vector<std::u16string>;

TEST(SettingsHistoryTest, NewEntriesGoOnTopAndTheSixthDropsTheOldest) {
    Settings settings;
    for (const char16_t* folder : {u"/f1", u"/f2", u"/f3", u"/f4", u"/f5", u"/f6"}) {
        AddFolderHistory(settings, folder);
    }
    EXPECT_EQ(settings.folderHistory(), (Entries{u"/f6", u"/f5", u"/f4", u"/f3", u"/f2"}));
}

TEST(SettingsHistoryTest, KnownEntryStaysWhereItIs) {
    Settings settings;
    // The third add finds its text in the second slot and does not move it up.
    for (const char16_t* bar : {u"猫", u"狗", u"猫"}) {
        AddBarHistory(settings, bar);
    }
    EXPECT_EQ(settings.barHistory(), (Entries{u"狗", u"猫", u"", u"", u""}));
    // Case matters, so these are two entries.
    AddBarHistory(settings, u"Cat");
    AddBarHistory(settings, u"cat");
    EXPECT_EQ(settings.barHistory(), (Entries{u"cat", u"Cat", u"狗", u"猫", u""}));
}

TEST(SettingsHistoryTest, EmptyTextIsKnownWhileAnEntryIsEmptyAndNewOnceAllAreFilled) {
    Settings settings;
    AddFolderHistory(settings, u"/f1");
    // An unused slot equals the empty text, so this add counts as known. Once five folders fill
    // the slots nothing matches, and the empty text goes on top and drops "/f1".
    AddFolderHistory(settings, u"");
    EXPECT_EQ(settings.folderHistory(), (Entries{u"/f1", u"", u"", u"", u""}));
    for (const char16_t* folder : {u"/f2", u"/f3", u"/f4", u"/f5"}) {
        AddFolderHistory(settings, folder);
    }
    AddFolderHistory(settings, u"");
    EXPECT_EQ(settings.folderHistory(), (Entries{u"", u"/f5", u"/f4", u"/f3", u"/f2"}));
}

TEST(SettingsHistoryTest, LongNamesAreCutToTheirSlotAndStillRecognised) {
    Settings settings;
    const std::u16string bar(300, u'吧');
    AddBarHistory(settings, bar);
    // The text must be compared in its cut form, or the second add would put a duplicate on top.
    AddBarHistory(settings, bar);
    EXPECT_EQ(settings.barHistory(), (Entries{std::u16string(249, u'吧'), u"", u"", u"", u""}));
    AddFolderHistory(settings, std::u16string(300, u'x'));
    EXPECT_EQ(settings.folderHistory()[0], std::u16string(255, u'x'));
    // 249 characters of two GBK bytes fill bytes 0 to 497, so the terminator is at 498.
    EXPECT_EQ(settings.block().barHistory[0][498], '\0');
}

}  // namespace
