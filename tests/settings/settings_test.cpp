/*
 * Checks the settings record in memory, with no file involved. Texts go in and come out as UTF-16
 * but are held as GBK bytes in fixed slots, so the tests look at both the getters and the raw
 * block. The last test reads a text while another thread keeps changing it.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "settings/settings_block.h"

namespace {

TEST(SettingsTest, FreshRecordHoldsTheDefaultsAndNothingElse) {
    Settings settings;
    EXPECT_EQ(settings.threadCount(), 5);
    EXPECT_EQ(settings.displayMode(), 0);
    EXPECT_EQ(settings.timeoutSeconds(), 10);
    EXPECT_EQ(settings.nameMode(), 0);
    EXPECT_EQ(settings.reserved(), 0);
    EXPECT_EQ(settings.namePrefix(), u"?2.");
    EXPECT_EQ(settings.nameSuffix(), u"");
    EXPECT_EQ(settings.replaceFrom(), u"");
    EXPECT_EQ(settings.replaceTo(), u"");
    EXPECT_EQ(settings.storedDownloadFolder(), u"");
    EXPECT_EQ(settings.folderHistory(), std::vector<std::u16string>(5));
    EXPECT_EQ(settings.barHistory(), std::vector<std::u16string>(5));

    const SettingsBlock block = settings.block();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    for (std::size_t i = 0; i < sizeof block; ++i) {
        // Byte 0 is the low byte of the thread count 5, byte 4304 that of the timeout 10, and 4044
        // to 4046 hold the prefix "?2.". Every other byte must be zero, so no stray memory gets
        // into the record.
        const bool set = i == 0 || i == 4304 || (i >= 4044 && i < 4047);
        EXPECT_EQ(bytes[i] != 0, set) << "byte " << i;
    }
}

TEST(SettingsTest, GetSettingsAnswersOneRecord) {
    EXPECT_EQ(&GetSettings(), &GetSettings());
}

TEST(SettingsTest, TextsAreStoredInGbk) {
    Settings settings;
    settings.setNamePrefix(u"风景");
    // The emoji has no GBK form; its surrogate pair becomes a single question mark, not two.
    settings.setNameSuffix(u"a\U0001F600b");
    const SettingsBlock block = settings.block();
    EXPECT_STREQ(block.namePrefix.data(), "\xB7\xE7\xBE\xB0");
    EXPECT_STREQ(block.nameSuffix.data(), "a?b");
    EXPECT_EQ(settings.namePrefix(), u"风景");
}

TEST(SettingsTest, TooLongTextIsCutAtACharacterBoundary) {
    Settings settings;
    // One byte plus 127 characters of two bytes fill 255 bytes. Without the leading letter 127
    // characters take 254, and the byte left over stays unused because half a character would not
    // decode.
    settings.setDownloadFolder(u"a" + std::u16string(200, u'风'));
    EXPECT_EQ(settings.storedDownloadFolder(), u"a" + std::u16string(127, u'风'));
    settings.setDownloadFolder(std::u16string(200, u'风'));
    EXPECT_EQ(settings.storedDownloadFolder(), std::u16string(127, u'风'));
    settings.setReplaceTo(std::u16string(40, u'风'));
    EXPECT_EQ(settings.replaceTo(), std::u16string(31, u'风'));
    // 31 characters take 62 bytes; a 32nd would reach byte 63, which is needed for the terminator.
    EXPECT_EQ(settings.block().replaceTo[63], '\0');
}

TEST(SettingsTest, ReaderSeesEachTextWholeWhileItChanges) {
    Settings settings;
    // The two texts differ in every character and in stored length, 60 bytes against 30, so a read
    // that mixed them would match neither.
    const std::u16string first(30, u'甲');
    const std::u16string second(30, u'b');
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            settings.setNamePrefix(i % 2 == 0 ? first : second);
        }
        done = true;
    });
    int reads = 0;
    // The second condition forces at least one read even if the writer finishes before the loop
    // starts.
    while (!done.load() || reads == 0) {
        const std::u16string seen = settings.namePrefix();
        // The default prefix is allowed because a read may come before the first write.
        ASSERT_TRUE(seen == first || seen == second || seen == u"?2.");
        ++reads;
    }
    writer.join();
}

}  // namespace
