#pragma once

#include <string>
#include <string_view>
#include <variant>

// What is wrong with an address a user typed, so each front end can say it in its own words.
enum class AddressFault {
    Empty,
    // a blank or a control character inside it
    Character,
    // a scheme other than the kind allows, or no "scheme://"
    Scheme,
    // missing, or not a host name, an IPv4 address or a bracketed IPv6 address
    Host,
    // not a number from 1 to 65535
    Port,
    // a site address carries a path, query or fragment; a proxy address carries anything past
    // its port
    Path,
    // user information ("name@"): a site takes none, and a proxy's is not kept
    UserInfo,
};

// An address for the forum, the image host or a proxy, as typed by the user (white space at
// its ends trimmed) and checked before it is kept. The scheme and host are lower case, so the
// text matches the addresses the site's pages carry.
struct TypedAddress {
    std::u16string scheme;
    // an IPv6 address keeps its brackets
    std::u16string host;
    // 0: the scheme's own; a site's default port is dropped
    int port = 0;

    // A base address: "http" or "https", a host and an optional port; a "/" at the end is
    // dropped, any other path refused.
    static std::variant<TypedAddress, AddressFault> ParseSite(std::u16string_view text);
    // "http", "socks5" or "socks5h", a host and an optional port.
    static std::variant<TypedAddress, AddressFault> ParseProxy(std::u16string_view text);

    // "scheme://host[:port]": what is kept and used.
    std::u16string Text() const;

    bool operator==(const TypedAddress&) const = default;
};
