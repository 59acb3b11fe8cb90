/*
 * Checks that JSON-style backslash escapes are undone and that input beyond 200 units is ignored.
 */
#include "net/decode_unicode_escapes.h"

#include <gtest/gtest.h>

TEST(DecodeUnicodeEscapes, UndoesEscapes) {
    const struct {
        std::u16string_view text;
        std::u16string_view decoded;
    } cases[] = {
        {u"\\u5a31\\u4e50", u"娱乐"}, {u"\\u5A31", u"娱"}, {u"a\\/b", u"a/b"}, {u"abc", u"abc"},
        {u"q\\\"x\\\\", u"q\"x\\"},   {u"end\\", u"end"},  {u"\\u12", u"u12"}, {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUnicodeEscapes(c.text), c.decoded)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(DecodeUnicodeEscapes, ReadsOnlyTheFirst200Units) {
    const std::u16string text(300, u'x');
    EXPECT_EQ(DecodeUnicodeEscapes(text), std::u16string(200, u'x'));
    // The 200-unit limit cuts the escape after its second unit, leaving a backslash and u, hence
    // the single u.
    std::u16string escaped = std::u16string(198, u'y') + u"\\u5a31";
    EXPECT_EQ(DecodeUnicodeEscapes(escaped), std::u16string(198, u'y') + u"u");
}
