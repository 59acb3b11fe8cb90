/*
 * Splits a URL by position: after the dropped scheme, the first slash separates the host line from
 * the path, and the last colon outside brackets separates the host from the port. A bad port does
 * not fail the parse but gives 0, which a caller must check before connecting. Origin joins the
 * host and port again into one text made for comparison.
 */
#include "net/http_address.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kWhiteSpace = u" \t\r\n\v\f";
constexpr std::size_t kSchemeLength = 7;  // "http://", not checked

std::u16string_view Trim(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::u16string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

int PortOf(std::u16string_view digits) {
    // At most five digits keep the sum far inside int; "000080" is refused as well.
    if (digits.empty() || digits.size() > 5) {
        return 0;
    }
    int port = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            return 0;
        }
        port = port * 10 + (c - u'0');
    }
    // Five digits can reach 99999, so the range needs its own check.
    return port <= 65535 ? port : 0;
}

}  // namespace

std::optional<HttpAddress> HttpAddress::Parse(std::u16string_view url) {
    std::u16string plus(url);
    std::replace(plus.begin(), plus.end(), u' ', u'+');
    const std::u16string_view trimmed = Trim(plus);
    std::u16string rest(trimmed.size() > kSchemeLength ? trimmed.substr(kSchemeLength) : u"");
    std::size_t slash = rest.find(u'/');
    if (slash == std::u16string::npos) {
        rest += u'/';
        slash = rest.size() - 1;
    }
    if (slash == 0) {
        return std::nullopt;
    }
    HttpAddress address;
    address.hostLine = rest.substr(0, slash);
    address.path = rest.substr(slash);
    const std::size_t colon = address.hostLine.rfind(u':');
    const std::size_t bracket = address.hostLine.rfind(u']');
    // A colon before the closing bracket belongs to an IPv6 address: "[::1]" keeps port 80, while
    // "[::1]:8080" is split at its last colon.
    if (colon != std::u16string::npos && (bracket == std::u16string::npos || bracket < colon)) {
        address.host = address.hostLine.substr(0, colon);
        address.port = PortOf(std::u16string_view(address.hostLine).substr(colon + 1));
    } else {
        address.host = address.hostLine;
    }
    // Only host loses its brackets; hostLine was copied before and keeps them for the Host line.
    if (address.host.size() >= 2 && address.host.front() == u'[' && address.host.back() == u']') {
        address.host = address.host.substr(1, address.host.size() - 2);
    }
    return address;
}

// The port is written even when the URL gave none, so "Example.org" and "example.org:80" both give
// "example.org:80".
std::u16string HttpAddress::Origin() const {
    std::u16string origin = host;
    std::transform(origin.begin(), origin.end(), origin.begin(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    });
    origin += u':';
    for (char digit : std::to_string(port)) {
        origin += static_cast<char16_t>(digit);
    }
    return origin;
}
