/*
 * Checks both forms of a typed bar name: TrimmedBarName strips the outer blanks, and SearchBarName
 * can also drop a final 吧.
 */
#include "site/bar_name.h"

#include <gtest/gtest.h>

#include "settings/file_system_path.h"

TEST(BarNameTest, SearchTrimsEveryBlankAndDropsATrailingBar) {
    // 风景吧 loses its last character but 吧友吧 keeps it. Blanks inside a name stay, and U+200B does
    // not count as one.
    const struct {
        std::u16string_view typed;
        std::u16string_view trimmed;
        std::u16string_view searched;
    } cases[] = {
        {u"  风景吧 ", u"风景吧", u"风景"},
        {u"\u3000风景吧\u3000", u"风景吧", u"风景"},
        {u"\u00A0风景\u00A0", u"风景", u"风景"},
        {u"\t风景\t\r\n", u"风景", u"风景"},
        {u"\u2003\u202F风 景\u205F\u2028", u"风 景", u"风 景"},
        {u"\u3000", u"", u""},
        {u"吧", u"吧", u""},
        {u"吧友吧", u"吧友吧", u"吧友吧"},
        {u"风景", u"风景", u"风景"},
        {u"\u200B风景", u"\u200B风景", u"\u200B风景"},
    };
    for (const auto& c : cases) {
        const std::string label = FileSystemPath(std::u16string(c.typed));
        EXPECT_EQ(TrimmedBarName(c.typed), c.trimmed) << label;
        EXPECT_EQ(SearchBarName(c.typed), c.searched) << label;
    }
}
