/*
 * Checks that texts packed together come back unchanged by index, and that DownloadEntry returns
 * its six texts from such a pack both singly and as a whole. The cases vary the width, length and
 * content of neighbouring texts, because an error in one shows up in those after it. Reading past
 * the last text gives an empty one.
 */
#include "download/packed_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "download/download_entry.h"

namespace {

// Each case mixes narrow and wide texts, so one text's width must not shift where the next starts.
TEST(PackedTextsTest, EveryTextReadsBackAsItWasGiven) {
    struct Case {
        std::u16string first, second, third;
    };
    // U+00FF is the last unit that fits in one byte and U+0100 the first that does not, so the two
    // stand side by side. The 70,000-unit texts have lengths beyond 16 bits, and the embedded NULs
    // show that a text ends by its length and not at a terminator.
    const Case cases[] = {
        {u"", u"", u""},
        {u"http://h/p.jpg", u"风景壁纸 第3辑", u"http://h/r"},
        {u"风景壁纸", u"", u"壁纸"},
        {u"caf\u00e9 \u00ff", u"\u0100", u"a"},
        {std::u16string(u"a\0b", 3), std::u16string(u"\u4e00\0\u4e8c", 3), u""},
        {u"\U0001F600 emoji", std::u16string(70000, u'x'), std::u16string(70000, u'\u4e00')},
    };
    for (const Case& c : cases) {
        const PackedTexts packed({c.first, c.second, c.third});
        EXPECT_EQ(packed.At(0), c.first);
        EXPECT_EQ(packed.At(1), c.second);
        EXPECT_EQ(packed.At(2), c.third);
        EXPECT_EQ(packed.At(3), u"") << "past the last text";
    }
    EXPECT_EQ(PackedTexts({u"/下载/壁纸/1.jpg"}).At(0), u"/下载/壁纸/1.jpg");
}

TEST(PackedTextsTest, NothingPackedReadsEmpty) {
    EXPECT_EQ(PackedTexts().At(0), u"");
}

TEST(PackedTextsTest, AnEntryHandsOutItsSixTextsByNameAndTogether) {
    // The six texts differ from one another, so two fields swapped between packing and reading
    // would be noticed.
    const EntryTexts texts{u"http://m/1.jpg", u"http://p/1.jpg", u"第1张",
                           u"风景 第0辑",     u"壁纸",           u"http://r/"};
    const DownloadEntry entry(DownloadEntry::Pack(texts), 0, 0);
    const EntryTexts back = entry.Texts();
    EXPECT_EQ(back.mediumUrl, texts.mediumUrl);
    EXPECT_EQ(back.pictureUrl, texts.pictureUrl);
    EXPECT_EQ(back.description, texts.description);
    EXPECT_EQ(back.albumTitle, texts.albumTitle);
    EXPECT_EQ(back.barName, texts.barName);
    EXPECT_EQ(back.referer, texts.referer);
    EXPECT_EQ(entry.Text(EntryText::Description), texts.description);
    EXPECT_EQ(entry.Text(EntryText::Referer), texts.referer);
}

}  // namespace
