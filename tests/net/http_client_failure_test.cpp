/*
 * Checks what HttpClient reports when an exchange breaks off, cannot start, is redirected or is
 * stopped. The tests queue replies on a scripted server in the order the client will ask for them,
 * then compare the result of Get with the failure kind and status code. Result and failure are
 * separate: a body short of its length gives 0 with Cut, while a head without end gives -1 with
 * TooLarge. One client serves every row of a table, so each Get must also clear what the last one
 * left.
 */
#include <gtest/gtest.h>

#include "compression.h"
#include "http_test_support.h"
#include "net/http_client.h"
#include "support/closed_port.h"
#include "support/scripted_server.h"

namespace {

class HttpClientFailureTest : public ::testing::Test {
protected:
    // A bounded wait keeps a stuck exchange from holding up the whole run.
    HttpClientFailureTest() { client.Socket().SetTimeouts(2000); }

    std::u16string Url(const std::string& path) const { return server.BaseUrlText() + Text(path); }

    ScriptedServer server;
    HttpClient client;
};

// Sends the bytes as Whole does but ends the connection in the given way, such as a reset or
// silence in place of a close.
ScriptedServer::Reply Ending(std::string bytes, ScriptedServer::Ending ending) {
    ScriptedServer::Reply reply = ScriptedServer::Whole(std::move(bytes));
    reply.ending = ending;
    return reply;
}

}  // namespace

TEST_F(HttpClientFailureTest, EachExchangeSaysWhyItBroughtNoWholeAnswer) {
    // The filler alone is as long as the head bound and the status line comes on top, so the bound
    // is passed before any blank line ends the head.
    const std::string bigHead =
        "HTTP/1.0 200 OK\r\nX: " + std::string(HttpClient::kMaxHeadBytes, 'h');
    // Status 0 means no code could be read, even where an answer came. The gzip rows differ by
    // cause: plain text cannot be decoded at all, whereas a real stream cut to 12 bytes, hardly
    // more than its 10-byte header, starts well and ends too soon, so it counts as Cut.
    const struct {
        const char* label;
        ScriptedServer::Reply reply;
        int result;
        TransferFailure failure;
        int status;
    } cases[] = {
        {"a whole answer", ScriptedServer::Whole(Ok("x")), 0, TransferFailure::None, 200},
        {"a whole error page is no failure of the exchange",
         ScriptedServer::Whole("HTTP/1.1 404 Not Found\r\n\r\nnone"), 0, TransferFailure::None,
         404},
        {"a body short of its length", ScriptedServer::Whole(Ok("abc", "Content-Length: 9\r\n")), 0,
         TransferFailure::Cut, 200},
        {"a reset after the head",
         Ending(Ok("abc", "Content-Length: 9\r\n"), ScriptedServer::Ending::Reset), 0,
         TransferFailure::Cut, 200},
        {"a close before any answer", ScriptedServer::Whole(""), 0, TransferFailure::Cut, 0},
        {"data without a head", ScriptedServer::Whole("garbage"), 0, TransferFailure::Cut, 0},
        {"a silent server",
         Ending(Ok("ab", "Content-Length: 9\r\n"), ScriptedServer::Ending::Silence), 0,
         TransferFailure::TimedOut, 200},
        {"a head without end", ScriptedServer::Whole(bigHead), -1, TransferFailure::TooLarge, 0},
        {"a page inflating past the page bound",
         ScriptedServer::Whole(
             Ok(GzipOfZeros(HttpClient::kMaxPageBytes + 1), "Content-Encoding: gzip\r\n")),
         -1, TransferFailure::TooLarge, 200},
        {"a gzip body that is no gzip",
         ScriptedServer::Whole(Ok("not compressed at all", "Content-Encoding: gzip\r\n")), -1,
         TransferFailure::Undecodable, 200},
        {"a gzip body cut short",
         ScriptedServer::Whole(Ok(Compress(std::string(4000, 'z'), kGzipWindow).substr(0, 12),
                                  "Content-Encoding: gzip\r\n")),
         -1, TransferFailure::Cut, 200},
        {"a status line without a code", ScriptedServer::Whole("HTTP/1.0 OK\r\n\r\nx"), 0,
         TransferFailure::None, 0},
    };
    for (const auto& c : cases) {
        // The silent row has to wait out its timeout, so it gets a short one. The value is set for
        // every row because the client is shared and would otherwise keep 200.
        client.Socket().SetTimeouts(c.failure == TransferFailure::TimedOut ? 200 : 2000);
        server.AddReply(c.reply);
        EXPECT_EQ(client.Get(Url("/p"), false, false), c.result) << c.label;
        EXPECT_EQ(client.Failure().kind, c.failure) << c.label;
        EXPECT_EQ(client.StatusCode(), c.status) << c.label;
    }
}

TEST_F(HttpClientFailureTest, ConnectionsThatNeverOpenSayWhy) {
    // A URL with no host or with another scheme gives -1. The others give 0 though no connection
    // opened, so callers must look at Failure() as well. Port 70000 lies above 65535 and is
    // reported as BadAddress.
    const struct {
        const char* label;
        std::u16string url;
        int result;
        TransferFailure failure;
    } cases[] = {
        {"nothing listens", Text("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"), 0,
         TransferFailure::Refused},
        {"a name that cannot resolve", u"http://a..b/x", 0, TransferFailure::UnknownHost},
        {"a port out of range", u"http://127.0.0.1:70000/x", 0, TransferFailure::BadAddress},
        {"no host", u"http:///x", -1, TransferFailure::BadAddress},
        {"a scheme the exchange does not speak", u"https://h/x", -1, TransferFailure::BadAddress},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client.Get(c.url, false, false), c.result) << c.label;
        EXPECT_EQ(client.Failure().kind, c.failure) << c.label;
    }
}

TEST_F(HttpClientFailureTest, RedirectsSayWhichHopFailed) {
    // The first hop succeeds; the failure belongs to its https target, just as if that address had
    // been asked for directly.
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 302 Found\r\nLocation: https://h/x\r\n\r\n"));
    EXPECT_EQ(client.Get(Url("/a"), false, true), -1);
    EXPECT_EQ(client.Failure().kind, TransferFailure::BadAddress);

    // The loop runs once more than kMaxRedirects, so the last redirect queued is the one that may
    // not be followed.
    for (int hop = 0; hop <= HttpClient::kMaxRedirects; ++hop) {
        server.AddReply(ScriptedServer::Whole("HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n"));
    }
    EXPECT_EQ(client.Get(Url("/loop"), false, true), -1);
    EXPECT_EQ(client.Failure().kind, TransferFailure::TooManyRedirects);

    server.AddReply(ScriptedServer::Whole("HTTP/1.0 302 Found\r\nLocation: /b\r\n\r\n"));
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 503 Busy\r\n\r\nlater"));
    EXPECT_EQ(client.Get(Url("/a"), false, true), 0);
    // A 503 at the end of a redirect is still a whole answer, and the TooManyRedirects of the Get
    // before must not linger.
    EXPECT_EQ(client.Failure().kind, TransferFailure::None);
    EXPECT_EQ(client.StatusCode(), 503);
}

TEST_F(HttpClientFailureTest, AStopIsNoFailure) {
    ScriptedServer::Reply slow =
        ScriptedServer::InPieces({Ok("a", "Content-Length: 9\r\n"), "b", "c"});
    server.AddReply(slow);
    // The receiver asks for a stop at its first call. Just 3 of the 9 announced bytes are ever
    // sent, so without the stop this would end as Cut.
    RecordingStatus status(1);
    client.SetStatus(&status);
    EXPECT_EQ(client.Get(Url("/p"), false, false), -1);
    // Get gives -1 for a stop as for an error; Failed() is what tells the two apart.
    EXPECT_FALSE(client.Failure().Failed());
}
