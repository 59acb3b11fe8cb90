/*
 * Checks the helpers that find markers in page text, cut out spans, read numbers and undo escaped
 * slashes. Small cases pin down the edges by hand. Two nested loops then compare FindMarker and
 * UnescapeSlashes with plain references, std::u16string_view::find and a loop over single
 * characters, across many text lengths and offsets.
 */
#include "site/marker_scan.h"

#include <limits>

#include <gtest/gtest.h>

TEST(FindMarker, AnswersTheFirstOccurrenceAtOrAfterTheStart) {
    const std::u16string_view text = u"ab\"cd\"ef";
    EXPECT_EQ(FindMarker(text, u"\"", 0), 2u);
    // The start itself counts: the quote at index 2 is found from 2, while a start of 3 moves on
    // to the one at 5.
    EXPECT_EQ(FindMarker(text, u"\"", 2), 2u);
    EXPECT_EQ(FindMarker(text, u"\"", 3), 5u);
    EXPECT_EQ(FindMarker(text, u"\"", 6), kNotFound);
    EXPECT_EQ(FindMarker(text, u"ef", 6), 6u);
    EXPECT_EQ(FindMarker(text, u"efg", 0), kNotFound);
    // A start beyond the end is a plain miss, not an error.
    EXPECT_EQ(FindMarker(text, u"a", 100), kNotFound);
}

TEST(FindMarker, IgnoresByteMatchesThatStraddleTwoCodeUnits) {
    // As bytes, U+2200 U+0022 hold 00 22 22 00: the marker's bytes 22 00 start at an odd offset.
    const std::u16string text = u"\u2200\u0100\"";
    EXPECT_EQ(FindMarker(text, u"\"", 0), 2u);
    EXPECT_EQ(FindMarker(u"风景风景", u"景", 2), 3u);
}

TEST(FindMarker, FindsEveryOccurrenceWhereverItFallsInTheSearchSteps) {
    // Near misses (first units only, first and last only) and whole markers at every offset, in
    // texts of every length around the sizes the search takes at a time.
    const std::u16string markers[] = {u"\"", u"</", u"\"pic_id\":\"",
                                      u"\"pic_id\":\"x\"pic_id\":\"yz"};
    for (const std::u16string& marker : markers) {
        for (std::size_t length = 0; length <= 200; ++length) {
            std::u16string text(length, u'a');
            // Plants the marker's first unit at 0, 7, 14 and so on, so that a match on that unit
            // alone must be rejected.
            for (std::size_t i = 0; i < length; i += 7) {
                text[i] = marker[0];
            }
            if (marker.size() > 2 && length > marker.size() + 3) {
                text.replace(1, marker.size(), marker);
                // The copy placed at index 1 ends at index marker.size(), so this spoils only its
                // last unit.
                text[marker.size()] = u'-';
            }
            if (length >= marker.size()) {
                text.replace(length - marker.size(), marker.size(), marker);
            }
            // Runs one past the end as well. The reference gives npos for a miss, so kNotFound
            // must have that value too.
            for (std::size_t from = 0; from <= length + 1; ++from) {
                EXPECT_EQ(FindMarker(text, marker, from),
                          std::u16string_view(text).find(marker, from))
                    << "length " << length << " from " << from << " marker size " << marker.size();
            }
        }
    }
}

TEST(Piece, ExcludesTheEndAndGivesNothingForEmptySpans) {
    const std::u16string_view text = u"abcdef";
    EXPECT_EQ(Piece(text, 1, 3), u"bc");
    EXPECT_EQ(Piece(text, 3, 3), u"");
    // An end before the start must give an empty piece; the unsigned difference 2 - 4 would
    // otherwise wrap to a huge length.
    EXPECT_EQ(Piece(text, 4, 2), u"");
    EXPECT_EQ(Piece(text, 4, 100), u"ef");
    EXPECT_EQ(Piece(text, 6, 9), u"");
}

// Leading blanks and one sign are accepted and reading stops at the first non-digit. Text without
// a number gives 0, and values out of range stop at the nearest 32-bit limit.
TEST(ReadNumber, ReadsLikeTheCLibrary) {
    const struct {
        std::u16string_view text;
        std::int32_t value;
    } cases[] = {
        {u"12", 12},
        {u"  12 ", 12},
        {u"12abc", 12},
        {u"-7", -7},
        {u"+5", 5},
        {u"twelve", 0},
        {u"", 0},
        {u"- 3", 0},
        {u"\t42", 42},
        {u"007", 7},
        {u"99999999999", std::numeric_limits<std::int32_t>::max()},
        {u"-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadNumber(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(UnescapeSlashes, ReplacesEveryEscapedSlash) {
    EXPECT_EQ(UnescapeSlashes(u"http:\\/\\/h\\/a.jpg"), u"http://h/a.jpg");
    // A backslash with no slash after it stays, also as the last character.
    EXPECT_EQ(UnescapeSlashes(u"a\\b\\"), u"a\\b\\");
}

TEST(UnescapeSlashes, ReplacesEscapedSlashesWhereverTheyFallInTheSteps) {
    // an escaped slash at every place, also split across two of the 32 units the search takes at
    // a time, amid backslashes and slashes that stand alone
    for (std::size_t length = 0; length <= 100; ++length) {
        for (std::size_t at = 0; at + 1 < length; ++at) {
            std::u16string text(length, u'a');
            for (std::size_t i = 0; i < length; i += 5) {
                text[i] = i % 2 == 0 ? u'/' : u'\\';
            }
            text[at] = u'\\';
            text[at + 1] = u'/';
            std::u16string expected;
            for (std::size_t i = 0; i < length; ++i) {
                // Drops only the backslash of a pair; the slash is copied on the next turn.
                if (!(text[i] == u'\\' && i + 1 < length && text[i + 1] == u'/')) {
                    expected += text[i];
                }
            }
            EXPECT_EQ(UnescapeSlashes(text), expected) << "length " << length << " at " << at;
        }
    }
}
