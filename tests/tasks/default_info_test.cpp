/*
 * Checks that DefaultInfo keeps its number as text and parses it when asked, and that its
 * constructor and setters fill the right fields.
 */
#include "tasks/default_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(DefaultInfoTest, ConstructorKeepsTheNumberAsDecimalTextAndClearsFlagC) {
    DefaultInfo info("task", -42, 7, true, 1234, true);
    EXPECT_EQ(info.name(), "task");
    EXPECT_EQ(info.numberText(), "-42");
    EXPECT_EQ(info.number(), -42);
    EXPECT_EQ(info.value(), 7);
    EXPECT_TRUE(info.flagA());
    EXPECT_EQ(info.threadId(), 1234u);
    EXPECT_TRUE(info.flagB());
    EXPECT_FALSE(info.flagC());
}

TEST(DefaultInfoTest, NumberTextIsReadUpToTheFirstNonDigit) {
    // Leading blanks and one sign are accepted, but "- 5" gives 0 because a blank follows the
    // sign. Values beyond 32 bits clamp to the nearest limit instead of wrapping.
    const struct {
        std::string text;
        std::int32_t number;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  -7x", -7},
        {"+5", 5},
        {"- 5", 0},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    DefaultInfo info("", 0, 0, false, 0, false);
    for (const auto& c : cases) {
        info.setNumberText(c.text);
        EXPECT_EQ(info.number(), c.number) << '"' << c.text << '"';
        // The text must come back unchanged, even where only part of it was parsed.
        EXPECT_EQ(info.numberText(), c.text);
    }
}

TEST(DefaultInfoTest, SettersReplaceTheirFields) {
    DefaultInfo info("old", 0, 0, false, 0, false);
    info.setName("new");
    info.setThreadId(99);
    info.setFlagB(true);
    info.setFlagC(true);
    EXPECT_EQ(info.name(), "new");
    EXPECT_EQ(info.threadId(), 99u);
    EXPECT_TRUE(info.flagB());
    EXPECT_TRUE(info.flagC());
}

}  // namespace
