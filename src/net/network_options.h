#pragma once

#include <optional>
#include <string>

// How the site is reached, chosen at run time; empty texts take the build's or the
// environment's defaults.
struct NetworkOptions {
    std::u16string forumUrl;
    std::u16string imageUrl;
    // "http://host:port" or "socks5://host:port"; empty: the http_proxy family of variables
    std::string proxyUrl;
    // a certificate file trusted beside the system's store
    std::string caCertFile;
    // unset: on for https:// addresses, off for http://, where the described exchange stays
    std::optional<bool> reuseConnections;

    bool operator==(const NetworkOptions&) const = default;
};

// The options in force: set as a program starts (from the store and its command line) and when
// the user changes them; read by every exchange. Safe from any thread.
NetworkOptions CurrentNetworkOptions();
void SetNetworkOptions(NetworkOptions options);

// Each address in the form it is kept in (TypedAddress), and emptied where it does not parse; a
// certificate file that is not an absolute path is dropped, as no working folder is meant.
NetworkOptions WithValidAddresses(NetworkOptions options);
