#pragma once

#include <string_view>

#include "net/network_options.h"

// The described HTTP/1.0 exchange, or libcurl for what it does not do (TLS, proxies, reused
// connections).
enum class TransportKind { Described, Curl };

struct TransportChoice {
    TransportKind kind = TransportKind::Described;
    // on the libcurl path: keep the connection for the thread's next request
    bool reuseConnections = false;

    bool operator==(const TransportChoice&) const = default;
};

// The one place the path of an exchange is chosen: https:// addresses, a proxy, or reused
// connections go through libcurl; a plain http:// address with neither keeps the described
// exchange byte for byte.
TransportChoice ChooseTransport(std::u16string_view url, const NetworkOptions& options);
