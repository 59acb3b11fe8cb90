// HTTPS on the libcurl path against a test authority made for the run: what is trusted, what is
// refused and why, and a TLS connection cut before its end.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "loopback_authority.h"
#include "net/curl_transport.h"
#include "support/scripted_server.h"
#include "support/temp_folder.h"
#include "support/tls_front.h"

namespace {

using Leaf = LoopbackAuthority::Leaf;

std::string Answer(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

class CurlTlsTest : public ::testing::Test {
protected:
    CurlTlsTest() { std::ofstream(rootFile) << authority.RootPem(); }

    // The empty first field means no proxy. Reuse is off unless asked for, so a test gets a new
    // handshake for each Get and an earlier accepted connection cannot hide a refusal.
    CurlRoute Trusting(bool reuse = false) const { return {"", rootFile.string(), reuse}; }

    // This authority issues the leaf certificates and its root goes into rootFile; a leaf from
    // another LoopbackAuthority would not chain to that file.
    LoopbackAuthority authority;
    TempFolder folder{"vantrel-tls"};
    std::filesystem::path rootFile = folder.Path() / "root.pem";
    ScriptedServer backend;
    CurlTransport transport;
};

TEST_F(CurlTlsTest, ACertificateFromTheTrustedFileIsAccepted) {
    TlsFront front(authority.Issue(Leaf::Good), backend.Port());
    // no length: the close_notify that ends the connection ends the body
    backend.AddReply(
        ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\npicture"));
    ASSERT_EQ(transport.Get(front.BaseUrlText() + u"/p.jpg", false, Trusting()), 0)
        << transport.Failure().detail;
    EXPECT_EQ(transport.Body(), "picture");
    // Without a length, completeness rests on the TLS close_notify; the Cut cases further down are
    // the counterpart.
    EXPECT_TRUE(transport.BodyIsComplete());
}

TEST_F(CurlTlsTest, CertificatesThatCannotBeTrustedFailWithTheirReason) {
    struct Case {
        const char* name;
        Leaf leaf;
        bool trustRoot;
        const char* words;  // in libcurl's reason
    };
    const Case cases[] = {
        {"the authority is not trusted", Leaf::Good, false, "certificate"},
        {"expired", Leaf::Expired, true, "expired"},
        {"for another host", Leaf::OtherHost, true, "127.0.0.1"},
        {"self-signed", Leaf::SelfSigned, true, "self"},
        {"a broken chain", Leaf::BrokenChain, true, "issuer"},
    };
    for (const Case& c : cases) {
        TlsFront front(authority.Issue(c.leaf), backend.Port());
        // An answer is ready even though the handshake should fail: if a bad certificate were
        // accepted, the body and head checks below would notice.
        backend.AddReply(ScriptedServer::Whole(Answer("picture")));
        // A default route names no CA file, so the good leaf is refused just because its root is
        // unknown.
        const CurlRoute route = c.trustRoot ? Trusting() : CurlRoute{};
        EXPECT_EQ(transport.Get(front.BaseUrlText() + u"/p.jpg", false, route), -1) << c.name;
        EXPECT_EQ(transport.Failure().kind, TransferFailure::Certificate) << c.name;
        EXPECT_NE(transport.Failure().detail.find(c.words), std::string::npos)
            << c.name << ": " << transport.Failure().detail;
        EXPECT_TRUE(transport.Body().empty()) << c.name;
        EXPECT_FALSE(transport.HeadArrived()) << c.name;
    }
}

TEST_F(CurlTlsTest, AnUnreadableTrustedFileFailsAsACertificateProblem) {
    TlsFront front(authority.Issue(Leaf::Good), backend.Port());
    backend.AddReply(ScriptedServer::Whole(Answer("picture")));
    // The constructor writes root.pem and nothing else here, so this path does not exist. The leaf
    // itself is good, which leaves the CA file as the one cause of failure.
    const CurlRoute route{"", (folder.Path() / "missing.pem").string(), false};
    EXPECT_EQ(transport.Get(front.BaseUrlText() + u"/p.jpg", false, route), -1);
    EXPECT_EQ(transport.Failure().kind, TransferFailure::Certificate) << transport.Failure().detail;
}

TEST_F(CurlTlsTest, AConnectionCutWithoutItsEndIsNeverComplete) {
    struct Case {
        const char* name;
        std::string reply;
    };
    // The first row announces 100 bytes and sends 9. The second announces nothing, so a missing
    // close_notify is the one sign that the body may have been cut; it must fail although all the
    // bytes sent may have arrived.
    const Case cases[] = {
        {"short of its length",
         "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 100\r\n\r\nonly part"},
        {"no length, no close_notify", "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\nall?"},
    };
    for (const Case& c : cases) {
        // Ending::Cut drops the connection without close_notify, unlike the default ending used by
        // the other tests.
        TlsFront front(authority.Issue(Leaf::Good), backend.Port(), TlsFront::Ending::Cut);
        backend.AddReply(ScriptedServer::Whole(c.reply));
        EXPECT_EQ(transport.Get(front.BaseUrlText() + u"/p.jpg", false, Trusting()), -1) << c.name;
        EXPECT_FALSE(transport.BodyIsComplete()) << c.name;
        EXPECT_EQ(transport.Failure().kind, TransferFailure::Cut)
            << c.name << ": " << transport.Failure().detail;
    }
}

TEST_F(CurlTlsTest, ATlsConnectionIsKeptFromPictureToPicture) {
    TlsFront front(authority.Issue(Leaf::Good), backend.Port());
    for (const char* body : {"one", "two", "three"}) {
        ScriptedServer::Reply reply = ScriptedServer::Whole(Answer(body));
        // Without KeepOpen the backend would close after each answer and the client would have to
        // reconnect, whatever its route says.
        reply.ending = ScriptedServer::Ending::KeepOpen;
        backend.AddReply(reply);
    }
    for (const char* body : {"one", "two", "three"}) {
        // Passing true turns reuse on; the same transport must make all three calls, since it
        // holds the kept connection.
        ASSERT_EQ(transport.Get(front.BaseUrlText() + u"/p.jpg", false, Trusting(true)), 0)
            << transport.Failure().detail;
        EXPECT_EQ(transport.Body(), body);
    }
    // Three pictures over one backend connection show that the TLS session was carried on rather
    // than opened anew.
    EXPECT_EQ(backend.ConnectionCount(), 1u);
}

}  // namespace
