/*
 * Looks for a charset name by exact, case-sensitive text search, first in the header value and
 * then in the page's own bytes, and converts the page with what it finds. An empty name means
 * nothing was found and moves the search on.
 */
#include "net/body_text.h"

#include "net/charset_transfer_util.h"

namespace {

std::u16string CharsetFromContentType(std::string_view contentType) {
    constexpr std::string_view kCharset = "charset=";
    const std::size_t at = contentType.find(kCharset);
    if (at == std::string_view::npos) {
        return {};
    }
    return CharsetTransferUtil::Instance().ToText(contentType.substr(at + kCharset.size()), u"GBK");
}

std::u16string CharsetFromMetaTag(std::string_view body) {
    constexpr std::string_view kMarker = "content=\"text/html; charset=";
    const std::size_t at = body.find(kMarker);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t start = at + kMarker.size();
    // A name with no closing quote, as in a page cut inside the tag, counts as none.
    const std::size_t quote = body.find('"', start);
    if (quote == std::string_view::npos) {
        return {};
    }
    return CharsetTransferUtil::Instance().ToText(body.substr(start, quote - start), u"GBK");
}

}  // namespace

std::u16string BodyText(std::string_view contentType, std::string_view body) {
    std::u16string charset = CharsetFromContentType(contentType);
    // Only a missing name leads to the meta tag; an unknown one is kept, and CodePageOf turns it
    // into UTF-8.
    if (charset.empty()) {
        charset = CharsetFromMetaTag(body);
    }
    if (charset.empty()) {
        charset = u"utf-8";
    }
    return CharsetTransferUtil::Instance().ToText(body, charset);
}
