#pragma once

#include <optional>
#include <string>
#include <string_view>

// The parts of an address as the client requests it: "http://" (not checked), the host with an
// optional ":port", and the path with its query.
struct HttpAddress {
    std::u16string hostLine;  // the host as given, port included: sent as the Host line
    std::u16string host;
    int port = 80;  // 0 when the given port is not a number from 1 to 65535
    std::u16string path;

    // Blanks become "+", white space is trimmed, the first 7 characters are dropped; no host
    // gives nothing.
    static std::optional<HttpAddress> Parse(std::u16string_view url);
    // Host (ASCII letter case ignored) and port, for matching a cookie to the server that set it.
    std::u16string Origin() const;
};
