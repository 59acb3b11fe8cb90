/*
 * Compares JsonString's result, surrounding quotes included, with a table of UTF-16 texts and
 * their UTF-8 JSON.
 */
#include "cli/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonTextTest, EscapesWhatJsonRequiresAndKeepsTheRestAsUtf8) {
    // Quotes, backslashes and control characters are escaped, a slash is not, and a surrogate pair
    // becomes four UTF-8 bytes.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", "\"\""},
        {u"风景 1-2", "\"风景 1-2\""},
        {u"a\"b\\c", "\"a\\\"b\\\\c\""},
        {u"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
        {std::u16string(u"\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {u"/slash/", "\"/slash/\""},
        {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
    };
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(JsonString(text), json);
    }
}

}  // namespace
