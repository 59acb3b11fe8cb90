/*
 * Checks the table of code pages and the name lookup built on it: ascending order, which rows lack
 * a name, both ends, and the answers for known and unknown names.
 */
#include "net/code_page_table.h"

#include <algorithm>

#include <gtest/gtest.h>

TEST(CodePageTable, HoldsEveryIdentifierInAscendingOrder) {
    EXPECT_TRUE(std::is_sorted(
        CodePageTable.begin(), CodePageTable.end(),
        [](const CodePageRow& a, const CodePageRow& b) { return a.codePage < b.codePage; }));
    std::vector<int> unnamed;
    for (const CodePageRow& row : CodePageTable) {
        if (row.name.empty()) {
            unnamed.push_back(row.codePage);
        }
    }
    // Pins the rows without a name, so adding or naming one has to be reflected here.
    EXPECT_EQ(unnamed, (std::vector<int>{710, 21027, 50229, 50930, 50931, 50933, 50935, 50936,
                                         50937, 50939, 51950}));
    EXPECT_EQ(CodePageTable.front().codePage, 37);
    EXPECT_EQ(CodePageTable.front().name, u"IBM037");
    EXPECT_EQ(CodePageTable.back().codePage, 65001);
    EXPECT_EQ(CodePageTable.back().name, u"utf-8");
}

TEST(CodePageOf, FindsNamesIgnoringCase) {
    // Case is ignored, but blanks are not trimmed: "gbk " is as unknown as "no-such-set", and
    // unknown or empty names give 65001, the UTF-8 page.
    const struct {
        std::u16string_view name;
        int codePage;
    } cases[] = {
        {u"gbk", 936},           {u"GBK", 936},      {u"GB2312", 936},    {u"UTF-8", 65001},
        {u"Big5", 950},          {u"euc-jp", 20932}, {u"EUC-JP", 20932},  {u"iso-2022-jp", 50220},
        {u"csiso2022jp", 50221}, {u"KOI8-R", 20866}, {u"shift_jis", 932}, {u"windows-1252", 1252},
        {u"no-such-set", 65001}, {u"gbk ", 65001},   {u"", 65001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePageOf(c.name), c.codePage) << std::string(c.name.begin(), c.name.end());
    }
}
