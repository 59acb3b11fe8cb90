// The libcurl path over plain HTTP: kept connections, chunked bodies and the described client's
// bounds and reports.
#include <string>

#include <gtest/gtest.h>

#include "compression.h"
#include "http_test_support.h"
#include "net/curl_transport.h"
#include "net/http_client.h"
#include "net/receive_buffer.h"
#include "support/closed_port.h"
#include "support/scripted_server.h"

namespace {

using std::chrono::milliseconds;

// Both routes go direct with no CA file and differ just in the last field, reuse. Tests that loop
// over broken answers take kFresh, so what one case leaves on its connection cannot reach the
// next.
constexpr CurlRoute kReused{"", "", true};
constexpr CurlRoute kFresh{"", "", false};

// Extra must be whole header lines, each ending in CRLF, because the blank line that closes the
// head follows it directly.
std::string Answer(const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
           "\r\n" + body;
}

// A reply from Whole closes the connection after its bytes; this one leaves it open for another
// request.
ScriptedServer::Reply KeptOpen(std::string bytes) {
    ScriptedServer::Reply reply = ScriptedServer::Whole(std::move(bytes));
    reply.ending = ScriptedServer::Ending::KeepOpen;
    return reply;
}

// One server and one transport last for a whole test, so kept connections, cookies, timeouts and
// the status receiver carry over from one Get to the next.
class CurlTransportTest : public ::testing::Test {
protected:
    // Returns the transport's own result: 0 for a finished exchange, -1 for a failed or stopped
    // one.
    int Get(const std::string& path, const CurlRoute& route = kReused, bool follow = false) {
        return transport.Get(server.BaseUrlText() + Text(path), follow, route);
    }

    ScriptedServer server;
    CurlTransport transport;
};

TEST_F(CurlTransportTest, AKeptConnectionCarriesPictureAfterPicture) {
    server.AddReply(KeptOpen(Answer("first")));
    server.AddReply(KeptOpen(Answer("second")));
    server.AddReply(KeptOpen(Answer("third")));
    for (const char* body : {"first", "second", "third"}) {
        ASSERT_EQ(Get("/p"), 0) << transport.Failure().detail;
        EXPECT_EQ(transport.Body(), body);
        EXPECT_EQ(transport.StatusCode(), 200);
    }
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(CurlTransportTest, WithoutReuseEveryExchangeHasItsOwnConnection) {
    // The server would keep these connections, so a count of two shows that the route, not the
    // server, ended the reuse.
    server.AddReply(KeptOpen(Answer("first")));
    server.AddReply(KeptOpen(Answer("second")));
    ASSERT_EQ(Get("/p", kFresh), 0);
    ASSERT_EQ(Get("/p", kFresh), 0);
    EXPECT_EQ(transport.Body(), "second");
    EXPECT_EQ(server.ConnectionCount(), 2u);
}

TEST_F(CurlTransportTest, AServerThatClosesBetweenRequestsIsAskedAgainOnAFreshConnection) {
    // closed right after its answer, though it did not say so
    server.AddReply(ScriptedServer::Whole(Answer("first")));
    server.AddReply(KeptOpen(Answer("second")));
    // kept, but the next request is read and left unanswered
    server.AddReply(ScriptedServer::Reply{});
    server.AddReply(ScriptedServer::Whole(Answer("third")));
    for (const char* body : {"first", "second", "third"}) {
        ASSERT_EQ(Get("/p"), 0) << body << ": " << transport.Failure().detail;
        EXPECT_EQ(transport.Body(), body);
    }
    // The first connection closes after "first". The second carries "second", then takes the next
    // request and closes without an answer. The third carries "third". Four replies are used up
    // but the caller sees three successes, the unanswered request having been sent again.
    EXPECT_EQ(server.ConnectionCount(), 3u);
}

TEST_F(CurlTransportTest, AnAnswerSentTwiceIsNeverTakenForTheNextRequest) {
    // The second copy is surplus data that sits on the kept connection before /b is even asked
    // for.
    server.AddReply(KeptOpen(Answer("first") + Answer("first")));
    server.AddReply(KeptOpen(Answer("second")));
    ASSERT_EQ(Get("/a"), 0);
    EXPECT_EQ(transport.Body(), "first");
    const int second = Get("/b");
    // Either outcome is accepted: an error, or the right answer on a usable connection. What is
    // ruled out is handing the leftover to /b.
    EXPECT_TRUE(second != 0 || transport.Body() == "second") << transport.Body();
    // Holds after a failed Get as well, so the body of the earlier exchange must be gone by then.
    EXPECT_NE(transport.Body(), "first");
}

TEST_F(CurlTransportTest, ChunkedBodyArrivesWholeAndDecoded) {
    const std::string page(5000, 'p');
    const std::string gzip = Compress(page, kGzipWindow);
    std::string chunked;
    for (std::size_t at = 0; at < gzip.size(); at += 700) {
        const std::string chunk = gzip.substr(at, 700);
        char size[16];
        // Chunk sizes are written in hexadecimal, as chunked coding demands; a full 700-byte piece
        // would be announced as 2bc.
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        chunked += size + chunk + "\r\n";
    }
    // The zero-size chunk marks the end of the body. The client has to undo the chunking first and
    // the gzip after it, since the compressed stream is what was split.
    server.AddReply(ScriptedServer::Whole(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" +
        chunked + "0\r\n\r\n"));
    ASSERT_EQ(Get("/page"), 0) << transport.Failure().detail;
    EXPECT_EQ(transport.Body(), page);
    EXPECT_TRUE(transport.BodyIsComplete());
}

TEST_F(CurlTransportTest, BrokenChunkedBodiesFailWithTheirReason) {
    struct Case {
        const char* name;
        std::string chunks;
        TransferFailure expected;
    };
    // Sizes are hexadecimal: "10" promises 16 bytes and 5 come before the close. FFFFFFFF promises
    // about 4 GB, and one byte more than the page bound is really sent, so the limit is crossed
    // whether it is checked on the announced or the received size.
    const Case cases[] = {
        {"a size line that is no number", "5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n",
         TransferFailure::Cut},
        {"a size past the page bound",
         "FFFFFFFF\r\n" + std::string(HttpClient::kMaxPageBytes + 1, 'x'),
         TransferFailure::TooLarge},
        {"cut within a chunk", "10\r\nshort", TransferFailure::Cut},
    };
    for (const Case& c : cases) {
        server.AddReply(ScriptedServer::Whole(
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + c.chunks));
        EXPECT_EQ(Get("/page", kFresh), -1) << c.name;
        EXPECT_FALSE(transport.BodyIsComplete()) << c.name;
        EXPECT_EQ(transport.Failure().kind, c.expected)
            << c.name << ": " << transport.Failure().detail;
    }
}

TEST_F(CurlTransportTest, EndlessChunksStopAtThePageBound) {
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'e') + "\r\n";
    ScriptedServer::Reply endless =
        ScriptedServer::Whole("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    // The chunk carries 0x10000, or 65536, bytes and is repeated for the page bound divided by
    // that, plus 16, so the stream runs well past the bound. No zero-size chunk follows, so the
    // bound has to end the transfer.
    endless.pieces.push_back({chunk, milliseconds(0), HttpClient::kMaxPageBytes / 0x10000 + 16});
    server.AddReply(endless);
    EXPECT_EQ(Get("/page", kFresh), -1);
    EXPECT_EQ(transport.Failure().kind, TransferFailure::TooLarge);
    // What was gathered before the failure must itself stay within the bound.
    EXPECT_LE(transport.Body().size(), HttpClient::kMaxPageBytes);
}

TEST_F(CurlTransportTest, ProgressComesForEveryBlockOfAtMost1024BytesAndAStopEndsTheTransfer) {
    const std::string body(10000, 'b');
    server.AddReply(ScriptedServer::Whole(Answer(body)));
    RecordingStatus status;
    transport.SetStatus(&status);
    ASSERT_EQ(Get("/p", kFresh), 0);
    // At most 1024 bytes a call means 10000 bytes need at least ten calls, as nine cover just
    // 9216.
    ASSERT_GE(status.calls.size(), 10u);
    std::int32_t before = 0;
    // Each call gives the announced length and the running total, not the size of the block; the
    // block is the difference from the call before.
    for (const auto& [announced, received] : status.calls) {
        EXPECT_EQ(announced, 10000);
        EXPECT_GT(received, before);
        EXPECT_LE(received - before, 1024);
        before = received;
    }
    EXPECT_EQ(before, 10000);

    server.AddReply(ScriptedServer::Whole(Answer(body)));
    // This receiver asks for a stop at its third call. Exactly three calls must be recorded, so no
    // progress may be reported after the stop.
    RecordingStatus stopping(3);
    transport.SetStatus(&stopping);
    EXPECT_EQ(Get("/p", kFresh), -1);
    EXPECT_EQ(stopping.calls.size(), 3u);
    EXPECT_FALSE(transport.BodyIsComplete());
}

TEST_F(CurlTransportTest, StreamedBodyGoesToTheSinkAndMayPassThePageBound) {
    // The body is 4096 bytes over the page bound, which limits bodies held in memory and not those
    // streamed to a sink.
    const std::string body(HttpClient::kMaxPageBytes + 4096, 's');
    server.AddReply(ScriptedServer::Whole(Answer(body)));
    ReceiveBuffer sink;
    transport.SetBodySink(&sink);
    ASSERT_EQ(Get("/big", kFresh), 0) << transport.Failure().detail;
    EXPECT_EQ(sink.Size(), body.size());
    // With a sink set, the transport keeps no second copy of the body.
    EXPECT_TRUE(transport.Body().empty());
}

TEST_F(CurlTransportTest, AnnouncedPageBeyondItsBoundFailsBeforeItsBody) {
    // Two bytes follow an announcement of one more than the bound. A client that waited for the
    // body would see a cut connection, so TooLarge proves that the length in the head was enough.
    server.AddReply(ScriptedServer::Whole(
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HttpClient::kMaxPageBytes + 1) +
        "\r\n\r\nxx"));
    EXPECT_EQ(Get("/page", kFresh), -1);
    EXPECT_EQ(transport.Failure().kind, TransferFailure::TooLarge);
}

TEST_F(CurlTransportTest, ATrickleFailsWithinTheReadTimeout) {
    ScriptedServer::Reply trickle =
        ScriptedServer::Whole("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    // The full body would take about 30 seconds. Every 300 ms gap is under the limit of 1000, so
    // the timeout has to cover the read as a whole and not start again with each byte.
    for (int i = 0; i < 100; ++i) {
        trickle.pieces.push_back({"x", milliseconds(300)});
    }
    server.AddReply(trickle);
    transport.SetTimeouts(1000, 1000);
    EXPECT_EQ(Get("/slow", kFresh), -1);
    EXPECT_EQ(transport.Failure().kind, TransferFailure::TimedOut);
}

TEST_F(CurlTransportTest, RedirectsAreFollowedWithinTheHopBound) {
    server.AddReply(
        KeptOpen("HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 0\r\n\r\n"));
    server.AddReply(KeptOpen(Answer("picture", "Content-Type: image/jpeg\r\n")));
    ASSERT_EQ(Get("/start", kReused, true), 0);
    EXPECT_EQ(transport.Body(), "picture");
    // The value is everything after the colon, so the blank that follows it is still there.
    EXPECT_EQ(transport.FindHeader("Content-Type"), " image/jpeg");
    // Headers come from the last answer; those of the redirect are dropped.
    EXPECT_TRUE(transport.FindHeader("Location").empty());

    // Counting from 0 up to and including kMaxRedirects queues one redirect more than may be
    // followed.
    for (int hop = 0; hop <= HttpClient::kMaxRedirects; ++hop) {
        server.AddReply(
            KeptOpen("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n"));
    }
    EXPECT_EQ(Get("/loop", kReused, true), -1);
}

TEST_F(CurlTransportTest, CookiesGoBackAlongRedirectsAndLaterButNotToAnotherTransport) {
    server.AddReply(
        KeptOpen("HTTP/1.1 302 Found\r\nLocation: /final\r\nSet-Cookie: visit=1\r\nContent-Length: "
                 "0\r\n\r\n"));
    server.AddReply(KeptOpen(Answer("page", "Set-Cookie: seen=2\r\n")));
    server.AddReply(KeptOpen(Answer("later")));
    server.AddReply(KeptOpen(Answer("other")));
    // Following the redirect makes two requests, /start and /final. With /later and /other the
    // server records four, in that order, which the indexes below rely on.
    ASSERT_EQ(Get("/start", kReused, true), 0) << transport.Failure().detail;
    ASSERT_EQ(Get("/later"), 0);
    // A second transport on the same server shows that cookies belong to the transport and are not
    // shared in the process.
    CurlTransport other;
    ASSERT_EQ(other.Get(server.BaseUrlText() + u"/other", false, kReused), 0);

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].find("Cookie: visit=1\r\n"), std::string::npos) << requests[1];
    // Both cookies must be sent, but their order within the header is left open, so each is looked
    // for by itself.
    EXPECT_NE(requests[2].find("Cookie: "), std::string::npos) << requests[2];
    EXPECT_NE(requests[2].find("visit=1"), std::string::npos);
    EXPECT_NE(requests[2].find("seen=2"), std::string::npos);
    EXPECT_EQ(requests[3].find("Cookie:"), std::string::npos) << requests[3];
}

TEST_F(CurlTransportTest, ARefusedConnectionSaysSo) {
    CurlTransport refused;
    EXPECT_EQ(refused.Get(u"http://127.0.0.1:" + Text(std::to_string(ClosedPort())) + u"/x", false,
                          kFresh),
              -1);
    EXPECT_EQ(refused.Failure().kind, TransferFailure::Refused) << refused.Failure().detail;
    // Nothing answered, so no head may be reported.
    EXPECT_FALSE(refused.HeadArrived());
}

}  // namespace
