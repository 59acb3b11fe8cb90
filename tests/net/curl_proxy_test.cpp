// Proxies on the libcurl path: real HTTP and SOCKS5 proxies from the system's packages on
// loopback, and scripted ones that refuse, close at once or trickle.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "loopback_authority.h"
#include "net/curl_transport.h"
#include "support/closed_port.h"
#include "support/proxy_process.h"
#include "support/scripted_server.h"
#include "support/temp_folder.h"
#include "support/tls_front.h"

namespace {

using std::chrono::milliseconds;
using Kind = ProxyProcess::Kind;

// Content-Length is taken from the body, so "through" goes out announced as 7 bytes.
std::string Answer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

class CurlProxyTest : public ::testing::Test {
protected:
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // PEM before a transfer can read it.
    CurlProxyTest() { std::ofstream(rootFile) << authority.RootPem(); }

    LoopbackAuthority authority;
    // Must stay above rootFile: members are initialised in declaration order, and rootFile's
    // initialiser calls folder.Path().
    TempFolder folder{"vantrel-proxy-test"};
    std::filesystem::path rootFile = folder.Path() / "root.pem";
    ScriptedServer site;
    CurlTransport transport;
};

TEST_F(CurlProxyTest, RealProxiesCarryPlainAndTlsExchanges) {
    // The front passes decrypted traffic to the same scripted site, so plain and TLS exchanges
    // draw on one reply queue and one connection count.
    const TlsFront tls(authority.Issue(LoopbackAuthority::Leaf::Good), site.Port());
    for (const Kind kind : {Kind::Http, Kind::Socks5}) {
        const ProxyProcess proxy(kind);
        ASSERT_TRUE(proxy.Started()) << proxy.Error();
        for (const std::u16string& base : {site.BaseUrlText(), tls.BaseUrlText()}) {
            site.AddReply(ScriptedServer::Whole(Answer("through")));
            // Reuse is off, so each exchange opens its own connection and the count at the end can
            // be exact.
            const CurlRoute route{proxy.Url(), rootFile.string(), false};
            ASSERT_EQ(transport.Get(base + u"/p.jpg", false, route), 0)
                << proxy.Url() << ": " << transport.Failure().detail;
            EXPECT_EQ(transport.Body(), "through");
        }
    }
    // Two proxies times two base addresses gives four exchanges, each with a connection that
    // reached the site.
    EXPECT_EQ(site.ConnectionCount(), 4u);
}

TEST_F(CurlProxyTest, AProxyThatAsksForCredentialsFailsAsTheProxysRefusal) {
    const ProxyProcess proxy(Kind::HttpWithLogin);
    ASSERT_TRUE(proxy.Started()) << proxy.Error();
    const TlsFront tls(authority.Issue(LoopbackAuthority::Leaf::Good), site.Port());
    for (const std::u16string& base : {site.BaseUrlText(), tls.BaseUrlText()}) {
        EXPECT_EQ(transport.Get(base + u"/p.jpg", false, {proxy.Url(), rootFile.string(), false}),
                  -1);
        EXPECT_EQ(transport.Failure().kind, TransferFailure::Proxy) << transport.Failure().detail;
        // 407 is HTTP's status for a proxy that wants authentication; the detail has to carry it
        // so the reason can be read.
        EXPECT_NE(transport.Failure().detail.find("407"), std::string::npos)
            << transport.Failure().detail;
        // The proxy's own 407 head must not count as a head from the site.
        EXPECT_FALSE(transport.HeadArrived());
    }
    EXPECT_EQ(site.ConnectionCount(), 0u);
}

TEST_F(CurlProxyTest, AProxyThatClosesAtOnceOrCannotBeReachedFailsAsTheProxys) {
    ScriptedServer closing;  // reads each request and closes unanswered
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
    for (const std::string& proxy : {closing.BaseUrl(), closed}) {
        // Both schemes are tried because libcurl hands a proxy a plain request for http but a
        // CONNECT for https; either way the blame must fall on the proxy, not on the target.
        for (const char16_t* address :
             {u"http://127.0.0.1:9/p.jpg", u"https://127.0.0.1:9/p.jpg"}) {
            EXPECT_EQ(transport.Get(address, false, {proxy, "", false}), -1);
            EXPECT_EQ(transport.Failure().kind, TransferFailure::Proxy)
                << proxy << ": " << transport.Failure().detail;
        }
    }
}

TEST_F(CurlProxyTest, ATricklingProxyTimesOut) {
    ScriptedServer trickling;
    ScriptedServer::Reply trickle =
        ScriptedServer::Whole("HTTP/1.1 200 Connection established\r\n");
    // A hundred pieces 300 ms apart last about 30 seconds. Each gap is shorter than the 1000 set
    // below, so a limit on silence alone would not fire, and the CONNECT answer never reaches its
    // closing blank line.
    for (int i = 0; i < 100; ++i) {
        trickle.pieces.push_back({"X", milliseconds(300)});
    }
    trickling.AddReply(trickle);
    transport.SetTimeouts(1000, 1000);
    EXPECT_EQ(transport.Get(u"https://127.0.0.1:9/p.jpg", false, {trickling.BaseUrl(), "", false}),
              -1);
    EXPECT_EQ(transport.Failure().kind, TransferFailure::TimedOut) << transport.Failure().detail;
}

}  // namespace
