/*
 * Exercises conversion between bytes in a named character set and UTF-16 text, in both directions
 * and through one shared instance. Covered are names that are unknown, sets that have no
 * converter, malformed input, zero bytes and sets that switch state with escape sequences.
 */
#include "net/charset_transfer_util.h"

#include <gtest/gtest.h>

namespace {

const CharsetTransferUtil& Util() {
    return CharsetTransferUtil::Instance();
}

}  // namespace

TEST(CharsetTransferUtil, ToTextConvertsFromTheNamedSet) {
    // An unknown name is treated as UTF-8, not as an error.
    const struct {
        std::string_view bytes;
        std::u16string_view charset;
        std::u16string_view text;
    } cases[] = {
        {"\xD6\xD0\xCE\xC4 ok", u"GBK", u"中文 ok"},
        {"\xD6\xD0\xCE\xC4", u"gb2312", u"中文"},
        {"\xA4\xA4\xA4\xE5", u"big5", u"中文"},
        {"\xC6\xFC\xCB\xDC\xB8\xEC", u"euc-jp", u"日本語"},
        {"\xE5\x90\xA7", u"utf-8", u"吧"},
        {"\xE5\x90\xA7", u"unknown-set", u"吧"},
        {"\xF0\x9F\x98\x80", u"UTF-8", u"\U0001F600"},
        {"", u"GBK", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util().ToText(c.bytes, c.charset), c.text)
            << std::string(c.charset.begin(), c.charset.end());
    }
}

TEST(CharsetTransferUtil, CodePagesWithoutConverterGiveEmptyResults) {
    // Known sets that lack a converter give an empty result instead of falling back to UTF-8.
    EXPECT_EQ(Util().ToText("abc", u"x-iscii-de"), u"");
    EXPECT_EQ(Util().ToBytes(u"abc", u"x-iscii-de"), "");
    EXPECT_EQ(Util().ToText("abc", 50930), u"");
}

TEST(CharsetTransferUtil, ToTextReplacesInvalidInputAndStopsAtZero) {
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_EQ(Util().ToText("a\xFF"
                            "b",
                            u"utf-8"),
              u"a\uFFFDb");
    // The cut-off three-byte sequence yields one replacement character, not one per byte.
    EXPECT_EQ(Util().ToText("ab\xE5\x90", u"utf-8"), u"ab\uFFFD");
    // The explicit length 5 carries the zero and what follows into the call.
    EXPECT_EQ(Util().ToText(std::string_view("ab\0cd", 5), u"utf-8"), u"ab");
}

TEST(CharsetTransferUtil, ToBytesConvertsAndReplacesWhatTheSetLacks) {
    EXPECT_EQ(Util().ToBytes(u"中文 ok", u"GBK"), "\xD6\xD0\xCE\xC4 ok");
    EXPECT_EQ(Util().ToBytes(u"吧\U0001F600", u"utf-8"), "\xE5\x90\xA7\xF0\x9F\x98\x80");
    // The surrogate pair is one character and becomes a single question mark.
    EXPECT_EQ(Util().ToBytes(u"a\U0001F600b", u"GBK"), "a?b");
    EXPECT_EQ(Util().ToBytes(std::u16string(1, u'\xD800'), u"utf-8"), "\xEF\xBF\xBD");
    EXPECT_EQ(Util().ToBytes(u"", u"GBK"), "");
}

TEST(CharsetTransferUtil, StatefulSetsRoundTrip) {
    const std::string jis = Util().ToBytes(u"日本", u"iso-2022-jp");
    // The closing escape sequence returns to ASCII.
    EXPECT_EQ(jis, "\x1B$BF|K\\\x1B(B");
    EXPECT_EQ(Util().ToText(jis, u"iso-2022-jp"), u"日本");
}

TEST(CharsetTransferUtil, AsciiConvertsAsTheConverterDoes) {
    std::string ascii;
    // Collects 1 to 127. The loop ends when the increment turns c negative, which relies on char
    // being signed.
    for (char c = 1; c > 0; ++c) {
        ascii += c;
    }
    const std::u16string text(ascii.begin(), ascii.end());
    for (std::u16string_view charset : {u"GBK", u"utf-8"}) {
        // the leading character sends the whole text through the converter
        const std::string converted = Util().ToBytes(u"中" + text, charset);
        // Cuts off the bytes of 中, two in GBK and three in UTF-8, by counting from the end.
        EXPECT_EQ(Util().ToBytes(text, charset), converted.substr(converted.size() - ascii.size()));
        EXPECT_EQ(Util().ToText(converted, charset).substr(1), Util().ToText(ascii, charset));
        EXPECT_EQ(Util().ToText(ascii, charset), text);
    }
    // Unlike ToText, ToBytes carries on past a zero.
    EXPECT_EQ(Util().ToBytes(std::u16string_view(u"a\0b", 3), u"GBK"), std::string("a\0b", 3));
}
