/*
 * Checks with a table of names that FirstCharacterOutsideCodePage gives the first character the
 * code page lacks, or nothing when all fit.
 */
#include "site/bar_name_code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(BarNameCodePage, NamesTheFirstCharacterTheCodePageLacks) {
    // A surrogate pair comes back as one code point, a lone half as itself.
    const struct {
        std::u16string_view name;
        std::optional<char32_t> outside;
    } cases[] = {
        {u"", std::nullopt},
        {u"风景", std::nullopt},
        {u"a b?c_1", std::nullopt},
        {u"城市 夜景", std::nullopt},
        {u"猫\U0001F600狗\U0001F436", U'\U0001F600'},
        {u"\U0001F436", U'\U0001F436'},
        {u"ＡＢ１·…", std::nullopt},
        {u"한국", U'한'},
        {std::u16string_view(u"a\xD83D", 2), U'\xD83D'},
        {std::u16string_view(u"\xDE00z", 2), U'\xDE00'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstCharacterOutsideCodePage(c.name), c.outside)
            << std::string(c.name.begin(), c.name.end());
    }
}

}  // namespace
