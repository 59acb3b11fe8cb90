/*
 * Checks an address typed for a site or a proxy and splits it into a lower-case scheme, a host and
 * a port, or names the fault that stopped it. Both entry points share one template and differ in
 * the schemes they allow and in whether a default port is dropped. The checks run in a fixed order
 * and stop at the first failure, so a text with several faults reports just one. Text joins the
 * parts again and leaves out a port of 0, which means that none is written.
 */
#include "net/typed_address.h"

#include <algorithm>
#include <array>

namespace {

using Parsed = std::variant<TypedAddress, AddressFault>;

// Narrower than IsBlankOrControl: a no-break space at either end is not trimmed and so is reported
// as a bad character.
constexpr std::u16string_view kEndSpace = u" \t\r\n\v\f";
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

constexpr std::array<std::u16string_view, 2> kSiteSchemes = {u"http", u"https"};
// socks5h: the proxy resolves the host name
constexpr std::array<std::u16string_view, 3> kProxySchemes = {u"http", u"socks5", u"socks5h"};

enum class Kind { Site, Proxy };

std::u16string_view Trim(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(kEndSpace);
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kEndSpace) - first + 1);
}

// The controls of both ranges and every blank a keyboard or a pasted page may bring.
bool IsBlankOrControl(char16_t c) {
    // Takes in characters that cannot be seen, such as U+200B and U+FEFF; in a host they would
    // otherwise be refused as a host fault with nothing visible to correct.
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF ||
           c == u' ';
}

// Changes ASCII letters only, so the result does not depend on the locale.
char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string Lowered(std::u16string_view text) {
    std::u16string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    return lowered;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (Lower(c) >= u'a' && Lower(c) <= u'f');
}

bool IsLetterOrDigit(char16_t c) {
    return IsDigit(c) || (Lower(c) >= u'a' && Lower(c) <= u'z');
}

// Of at most a few digits.
int DecimalOf(std::u16string_view digits) {
    // The callers limit the length first, to 3 digits for an IPv4 part and 5 for a port, so the
    // value stays at or below 99999 and cannot overflow.
    int value = 0;
    for (char16_t c : digits) {
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Label by label: letters, digits and inner hyphens; four numbers form an IPv4 address.
bool IsHostName(std::u16string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) {
        return false;
    }
    int labels = 0;
    bool allNumbers = true;
    bool numbersInRange = true;
    // Running while start equals the size catches a trailing dot: for "a." the second pass starts
    // at 2 and finds an empty label, which is refused. Without a trailing dot, start ends one past
    // the size and the loop stops.
    for (std::size_t start = 0; start <= host.size();) {
        const std::size_t dot = std::min(host.find(u'.', start), host.size());
        const std::u16string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > kMaxLabelLength || label.front() == u'-' ||
            label.back() == u'-') {
            return false;
        }
        for (char16_t c : label) {
            if (!IsLetterOrDigit(c) && c != u'-') {
                return false;
            }
        }
        const bool number = std::all_of(label.begin(), label.end(), IsDigit);
        allNumbers = allNumbers && number;
        // The length test comes before DecimalOf, so a label of up to 63 digits is never
        // converted.
        numbersInRange = numbersInRange && number && label.size() <= 3 && DecimalOf(label) <= 255;
        ++labels;
        start = dot + 1;
    }
    return !allNumbers || (labels == 4 && numbersInRange);
}

bool IsBracketedIpv6(std::u16string_view host) {
    // The shortest text that can pass is "[::]", which has 4 characters.
    if (host.size() < 4 || host.front() != u'[' || host.back() != u']') {
        return false;
    }
    const std::u16string_view inside = host.substr(1, host.size() - 2);
    // Tests the characters and asks for at least one colon, not how the groups are arranged. A
    // scope such as "%eth0" is refused because "%" is outside the set.
    return inside.find(u':') != std::u16string_view::npos &&
           std::all_of(inside.begin(), inside.end(),
                       [](char16_t c) { return IsHexDigit(c) || c == u':' || c == u'.'; });
}

// 1 to 65535, or 0 for anything else.
int PortOf(std::u16string_view digits) {
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        return 0;
    }
    // "65535" gives 65535, "65536" gives 0, and "0" gives 0 as well, so a typed port 0 is refused
    // like any other bad one.
    const int port = DecimalOf(digits);
    return port <= 65535 ? port : 0;
}

int DefaultPort(std::u16string_view scheme) {
    return scheme == u"https" ? 443 : scheme == u"http" ? 80 : 0;
}

template <std::size_t N>
Parsed ParseAddress(std::u16string_view typed, const std::array<std::u16string_view, N>& schemes,
                    Kind kind) {
    const std::u16string_view text = Trim(typed);
    if (text.empty()) {
        return AddressFault::Empty;
    }
    if (std::any_of(text.begin(), text.end(), IsBlankOrControl)) {
        return AddressFault::Character;
    }
    TypedAddress address;
    const std::size_t separator = text.find(u"://");
    address.scheme = Lowered(text.substr(0, separator));
    // Without a separator the scheme above is the whole text. Returning here also keeps separator
    // + 3 below from being worked out from npos.
    if (separator == std::u16string_view::npos ||
        std::find(schemes.begin(), schemes.end(), address.scheme) == schemes.end()) {
        return AddressFault::Scheme;
    }
    const std::u16string_view rest = text.substr(separator + 3);
    const std::size_t authorityEnd = std::min(rest.find_first_of(u"/?#"), rest.size());
    const std::u16string_view tail = rest.substr(authorityEnd);
    std::u16string_view authority = rest.substr(0, authorityEnd);
    // a proxy's password would be kept in the clear with the options and shown in the dialog;
    // the http_proxy family of variables can carry one
    if (authority.find(u'@') != std::u16string_view::npos) {
        return AddressFault::UserInfo;
    }
    // Colons inside brackets belong to the IPv6 address, so only one after the last bracket starts
    // a port: "[::1]:8080" has its bracket at 4 and its colon at 5, while in "[::1]" the last
    // colon is at 2 and no port is read.
    const std::size_t bracket = authority.rfind(u']');
    const std::size_t colon = authority.rfind(u':');
    const bool hasPort = colon != std::u16string_view::npos &&
                         (bracket == std::u16string_view::npos || colon > bracket);
    const std::u16string_view host = authority.substr(0, hasPort ? colon : authority.size());
    if (!IsHostName(host) && !IsBracketedIpv6(host)) {
        return AddressFault::Host;
    }
    address.host = Lowered(host);
    if (hasPort) {
        address.port = PortOf(authority.substr(colon + 1));
        // A colon with nothing after it ends here too, as PortOf answers 0 for empty digits.
        if (address.port == 0) {
            return AddressFault::Port;
        }
    }
    // A lone slash is dropped; a longer path, a query or a fragment is refused. As this comes
    // after the host and port checks, their faults are reported first.
    if (!tail.empty() && tail != u"/") {
        return AddressFault::Path;
    }
    if (kind == Kind::Site && address.port == DefaultPort(address.scheme)) {
        address.port = 0;
    }
    return address;
}

}  // namespace

std::variant<TypedAddress, AddressFault> TypedAddress::ParseSite(std::u16string_view text) {
    return ParseAddress(text, kSiteSchemes, Kind::Site);
}

std::variant<TypedAddress, AddressFault> TypedAddress::ParseProxy(std::u16string_view text) {
    return ParseAddress(text, kProxySchemes, Kind::Proxy);
}

std::u16string TypedAddress::Text() const {
    std::u16string text = scheme + u"://";
    text += host;
    if (port != 0) {
        text += u':';
        // to_string yields plain ASCII digits, so each can be widened on its own.
        for (char digit : std::to_string(port)) {
            text += static_cast<char16_t>(digit);
        }
    }
    return text;
}
