/*
 * Checks that Say replaces %1 and %2 by value number, wherever the chosen language's text puts
 * them, and copies the values in untouched.
 */
#include "cli/cli_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CliTextTest, EachLanguagePlacesTheValuesInItsOwnOrder) {
    constexpr CliText kNoAlbum{"第 %1 页没有相册 %2", "page %1 has no album %2"};
    EXPECT_EQ(Say(UiLanguage::kChinese, kNoAlbum, {"2", "31"}), "第 2 页没有相册 31");
    EXPECT_EQ(Say(UiLanguage::kEnglish, kNoAlbum, {"2", "31"}), "page 2 has no album 31");
    EXPECT_EQ(Say(UiLanguage::kEnglish, {"", "%2 before %1"}, {"a", "b"}), "b before a");
}

TEST(CliTextTest, AValueIsPutInAsItIs) {
    // a title or a path may hold what looks like a placeholder
    EXPECT_EQ(Say(UiLanguage::kEnglish, {"", "%1 and %2"}, {"50%2", "x"}), "50%2 and x");
    // The list has one value, so %3 stays as written, and so does the % before a space.
    EXPECT_EQ(Say(UiLanguage::kEnglish, {"", "100% of %1, %3"}, {"y"}), "100% of y, %3");
}

}  // namespace
