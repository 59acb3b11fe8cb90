/*
 * Picks the transport for an exchange from its address and options; leading blanks and the
 * scheme's letter case make no difference.
 */
#include "net/transport_choice.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kHttpsScheme = u"https://";
constexpr std::u16string_view kWhiteSpace = u" \t\r\n\v\f";

char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsHttps(std::u16string_view url) {
    const std::size_t first = url.find_first_not_of(kWhiteSpace);
    // The length is tested because std::equal compares only as many characters as the address has:
    // a bare "http" would otherwise match.
    if (first == std::u16string_view::npos || url.size() - first < kHttpsScheme.size()) {
        return false;
    }
    const std::u16string_view scheme = url.substr(first, kHttpsScheme.size());
    return std::equal(scheme.begin(), scheme.end(), kHttpsScheme.begin(),
                      [](char16_t a, char16_t b) { return LowerAscii(a) == b; });
}

}  // namespace

TransportChoice ChooseTransport(std::u16string_view url, const NetworkOptions& options) {
    const bool https = IsHttps(url);
    // An unset option follows the scheme; an explicit false on https still goes through libcurl,
    // without reuse.
    const bool reuse = options.reuseConnections.value_or(https);
    if (https || reuse || !options.proxyUrl.empty()) {
        return {TransportKind::Curl, reuse};
    }
    return {TransportKind::Described, false};
}
