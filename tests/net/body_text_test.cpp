/*
 * Checks how BodyText chooses the character set for a page and converts it to UTF-16: the header's
 * charset first, then the meta tag's, then UTF-8.
 */
#include "net/body_text.h"

#include <gtest/gtest.h>

namespace {

// The tag says big5 but the last four bytes are 中文 in GBK, so the right text appears only if the
// header's GBK overrides the tag.
const std::string kGbkPage =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\xD6\xD0\xCE\xC4";
const std::string kMetaGb2312Page =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\xD6\xD0\xCE\xC4";

}  // namespace

TEST(BodyText, PicksTheCharsetFromHeaderThenMetaTagThenUtf8) {
    // An empty or unreadable charset counts as absent. Without the closing quote the tag's gbk is
    // not taken, and the three bytes E5 90 A7 are read as UTF-8, giving 吧.
    const struct {
        const char* label;
        std::string contentType;
        std::string body;
        std::u16string text;
    } cases[] = {
        {"header wins over meta tag", " text/html; charset=GBK", kGbkPage,
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">中文"},
        {"meta tag", " text/html", kMetaGb2312Page,
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">中文"},
        {"empty header charset falls to meta tag", " text/html; charset=", kMetaGb2312Page,
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">中文"},
        {"neither", " text/html", "\xE5\x90\xA7", u"吧"},
        {"Charset= in other case is not seen", " text/html; Charset=GBK", "\xE5\x90\xA7", u"吧"},
        {"meta tag without closing quote", "", "content=\"text/html; charset=gbk \xE5\x90\xA7",
         u"content=\"text/html; charset=gbk 吧"},
        {"empty meta charset", "", "content=\"text/html; charset=\"\xE5\x90\xA7",
         u"content=\"text/html; charset=\"吧"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BodyText(c.contentType, c.body), c.text) << c.label;
    }
}
