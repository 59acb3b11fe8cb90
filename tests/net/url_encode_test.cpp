/*
 * Checks UrlEncode against a table of texts and their expected encodings.
 */
#include "net/url_encode.h"

#include <gtest/gtest.h>

TEST(UrlEncode, CopiesTheSafeSetAndEscapesTheRestAsUtf8) {
    // The percent sign is copied, so encoded text is not encoded twice. A surrogate pair is
    // handled as two halves, each becoming U+FFFD, hence %EF%BF%BD twice.
    const struct {
        std::u16string_view text;
        std::u16string_view encoded;
    } cases[] = {
        {u"a b&c=d/e?f", u"a b&c=d/e?f"},
        {u"Az09 !#%&*+,-./:=?_~", u"Az09 !#%&*+,-./:=?_~"},
        {u"吧", u"%E5%90%A7"},
        {u"<>\"'();@[]", u"%3C%3E%22%27%28%29%3B%40%5B%5D"},
        {u"%E5%90%A7", u"%E5%90%A7"},
        {u"\u00E9\n", u"%C3%A9%0A"},
        {u"\U0001F600", u"%EF%BF%BD%EF%BF%BD"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncode(c.text), c.encoded) << std::string(c.text.begin(), c.text.end());
    }
}
