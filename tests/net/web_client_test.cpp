// The one client callers fetch through: which path each address takes, and that the described
// exchange goes out unchanged while the new options are off.
#include <gtest/gtest.h>

#include "http_test_support.h"
#include "net/web_client.h"
#include "support/network_options_scope.h"
#include "support/scripted_server.h"

namespace {

// Turning reuse on is enough to send a plain http address through libcurl, so these tests need no
// TLS server.
NetworkOptions Reused() {
    NetworkOptions options;
    options.reuseConnections = true;
    return options;
}

TEST(WebClientTest, PlainAddressWithTheOptionsOffSendsTheDescribedRequestByteForByte) {
    const NetworkOptionsScope scope{NetworkOptions{}};
    ScriptedServer server;
    server.AddReply(ScriptedServer::Whole(Ok("page", "Content-Type: text/html\r\n")));
    WebClient client;
    client.SetRequestHeader(u"Referer", u"http://h/a b");
    // The space in the address goes out as a plus sign, while the one in the Referer value stays
    // as it is.
    ASSERT_EQ(client.Get(server.BaseUrlText() + u"/photo/g?kw=a b", false, false), 0);
    EXPECT_EQ(client.LastTransport(), TransportKind::Described);
    EXPECT_EQ(client.Body(), "page");
    // The name is matched without regard to case, and the value keeps the blank that follows the
    // colon.
    EXPECT_EQ(client.FindHeader("content-type"), " text/html");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              ExpectedRequest("/photo/g?kw=a+b", "127.0.0.1:" + std::to_string(server.Port()),
                              "Referer: http://h/a b\r\n"));
}

TEST(WebClientTest, ReusedConnectionsTakeLibcurlWithTheSameRequestLinesAndPath) {
    const NetworkOptionsScope scope{Reused()};
    ScriptedServer server;
    // Content-Length tells the client where the body ends, so completeness doesn't hang on the
    // connection closing.
    server.AddReply(ScriptedServer::Whole(
        "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Type: text/html\r\n\r\npage"));
    WebClient client;
    client.SetRequestHeader(u"Referer", u"http://h/a b");
    ASSERT_EQ(client.Get(server.BaseUrlText() + u"/photo/g?kw=a b&x=吧", false, false), 0);
    EXPECT_EQ(client.LastTransport(), TransportKind::Curl);
    EXPECT_EQ(client.Body(), "page");
    EXPECT_TRUE(client.BodyIsComplete());
    // at() throws when no request arrived, which fails the test instead of reading past the end.
    const std::string request = server.Requests().at(0);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // Chinese character is U+5427, whose UTF-8 bytes are E5 90 A7.
    EXPECT_EQ(request.rfind("GET /photo/g?kw=a+b&x=%E5%90%A7 HTTP/1.1\r\n", 0), 0u) << request;
    // The lines are looked for one by one, so their order and any further headers are left open.
    for (const char* line :
         {"Accept-Language: zh-cn\r\n", "Accept-Encoding: gzip, deflate\r\n",
          "User-Agent: Corvane/4.0 (compatible; MSIE 8.0;", "Referer: http://h/a b\r\n"}) {
        EXPECT_NE(request.find(line), std::string::npos) << line << " in " << request;
    }
}

TEST(WebClientTest, EachGetChoosesItsPathAndTheAnswerIsReadFromIt) {
    ScriptedServer server;
    // The replies are used in this order: the first Get receives the described one, the second the
    // one for libcurl.
    server.AddReply(ScriptedServer::Whole(Ok("described")));
    server.AddReply(ScriptedServer::Whole("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ncurl"));
    // One client serves both requests, so its getters must follow the latest transport and not
    // keep the first answer.
    WebClient client;
    {
        const NetworkOptionsScope scope{NetworkOptions{}};
        ASSERT_EQ(client.Get(server.BaseUrlText() + u"/a", false, false), 0);
        EXPECT_EQ(client.Body(), "described");
        EXPECT_EQ(client.StatusCode(), 200);
    }
    // The earlier scope has ended by now, so the two settings never overlap.
    const NetworkOptionsScope scope{Reused()};
    ASSERT_EQ(client.Get(server.BaseUrlText() + u"/b", false, false), 0);
    EXPECT_EQ(client.Body(), "curl");
    EXPECT_EQ(client.FindHeader("Content-Length"), " 4");
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.Failure().kind, TransferFailure::None);
}

}  // namespace
