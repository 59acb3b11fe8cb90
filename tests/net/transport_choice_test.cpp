/*
 * Checks ChooseTransport against a table of address, proxy and reuse setting, comparing both the
 * kind of transport and whether its connection is reused.
 */
#include <gtest/gtest.h>

#include "net/transport_choice.h"

namespace {

struct Case {
    const char16_t* url;
    const char* proxy;
    // Unset and false are different inputs: for an https address unset gives a reused connection
    // and false a fresh one. With a proxy on plain http, unset gives a fresh one.
    std::optional<bool> reuse;
    TransportChoice expected;
};

constexpr TransportChoice kDescribed{TransportKind::Described, false};
constexpr TransportChoice kCurlFresh{TransportKind::Curl, false};
constexpr TransportChoice kCurlReused{TransportKind::Curl, true};

TEST(TransportChoiceTest, OnlyPlainAddressesWithTheOptionsOffKeepTheDescribedExchange) {
    // Leading spaces and upper case don't hide an https address, but httpsx must not pass for one
    // by its first letters.
    const Case cases[] = {
        {u"http://h/x", "", std::nullopt, kDescribed},
        {u"http://h/x", "", false, kDescribed},
        {u"HTTP://h/x", "", std::nullopt, kDescribed},
        {u"http://h/x", "", true, kCurlReused},
        {u"http://h/x", "http://127.0.0.1:3128", std::nullopt, kCurlFresh},
        {u"http://h/x", "socks5://127.0.0.1:1080", true, kCurlReused},
        {u"https://h/x", "", std::nullopt, kCurlReused},
        {u"  HTTPS://h/x", "", std::nullopt, kCurlReused},
        {u"https://h/x", "", false, kCurlFresh},
        {u"httpsx", "", std::nullopt, kDescribed},
        {u"", "", std::nullopt, kDescribed},
    };
    for (const Case& c : cases) {
        NetworkOptions options;
        options.proxyUrl = c.proxy;
        options.reuseConnections = c.reuse;
        EXPECT_EQ(ChooseTransport(c.url, options), c.expected)
            << std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)) << " "
            << c.proxy;
    }
}

}  // namespace
