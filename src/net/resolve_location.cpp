/*
 * Decodes a Location header and works out the next address to request, borrowing the host from the
 * current one when the target starts with a slash.
 */
#include "net/resolve_location.h"

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"

namespace {

constexpr std::u16string_view kWhiteSpace = u" \t\r\n\v\f";

std::u16string_view Trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

std::u16string ResolveLocation(std::u16string_view hopUrl, std::string_view location) {
    const std::u16string text = CharsetTransferUtil::Instance().ToText(location, kGbkCodePage);
    const std::u16string_view target = Trimmed(text);
    if (target.empty() || target.front() != u'/') {
        return std::u16string(target);
    }
    const std::u16string_view rest = hopUrl.size() > 7 ? hopUrl.substr(7) : std::u16string_view();
    const std::size_t slash = rest.find(u'/');
    const std::u16string_view host =
        (slash != std::u16string_view::npos && slash > 0) ? rest.substr(0, slash) : rest;
    std::u16string url = u"http://";
    url += host;
    url += target;
    return url;
}
