#include "net/http_address.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kWhiteSpaceButBlank = u"\t\r\n\v\f";
constexpr std::size_t kSchemeLength = 7;  // "http://", not checked

std::u16string_view Trim(std::u16string_view text, std::u16string_view space) {
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::u16string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::u16string WithPlus(std::u16string_view text) {
    std::u16string plus(text);
    std::replace(plus.begin(), plus.end(), u' ', u'+');
    return plus;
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
    // blanks become "+" before the trim, so only the other white space is trimmed; the parts are
    // cut from the address itself and copied once
    const std::u16string_view trimmed = Trim(url, kWhiteSpaceButBlank);
    const std::u16string_view rest =
        trimmed.size() > kSchemeLength ? trimmed.substr(kSchemeLength) : std::u16string_view();
    const std::size_t slash = rest.find(u'/');
    if (rest.empty() || slash == 0) {
        return std::nullopt;
    }
    HttpAddress address;
    address.hostLine = WithPlus(rest.substr(0, slash));
    address.path = slash == std::u16string_view::npos ? u"/" : WithPlus(rest.substr(slash));
    const std::u16string_view hostLine = address.hostLine;
    const std::size_t colon = hostLine.rfind(u':');
    const std::size_t bracket = hostLine.rfind(u']');
    std::u16string_view host = hostLine;
    if (colon != std::u16string_view::npos &&
        (bracket == std::u16string_view::npos || bracket < colon)) {
        host = hostLine.substr(0, colon);
        address.port = PortOf(hostLine.substr(colon + 1));
    }
    if (host.size() >= 2 && host.front() == u'[' && host.back() == u']') {
        host = host.substr(1, host.size() - 2);
    }
    address.host = host;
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
