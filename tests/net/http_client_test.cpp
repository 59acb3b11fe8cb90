#include "net/http_client.h"

#include <gtest/gtest.h>

#include "compression.h"
#include "http_test_support.h"
#include "net/charset_transfer_util.h"
#include "support/closed_port.h"
#include "support/scripted_server.h"

namespace {

using std::chrono::milliseconds;

class HttpClientTest : public ::testing::Test {
protected:
    // Limits in milliseconds, so that a hung exchange fails instead of blocking the run; tests
    // that wait for a time-out lower the read limit themselves.
    HttpClientTest() { client.Socket().SetTimeouts(2000); }

    std::string Host() const { return "127.0.0.1:" + std::to_string(server.Port()); }
    std::u16string Url(const std::string& path) const { return server.BaseUrlText() + Text(path); }

    // Declared before the client: members are destroyed in reverse order, so the client goes away
    // while the server still exists.
    ScriptedServer server;
    HttpClient client;
};

}  // namespace

TEST_F(HttpClientTest, SendsTheRequestBytesForEachAddressForm) {
    const std::u16string base = server.BaseUrlText();
    // Blanks become plus in both path and query, and a blank at the very end is kept as one,
    // whereas the tab, CR and LF around an address are cut off. Other characters are escaped byte
    // by byte from UTF-8: 吧 is E5 90 A7 and goes out as %E5%90%A7.
    const struct {
        const char* label;
        std::u16string url;
        std::string path;
    } cases[] = {
        {"no path", base, "/"},
        {"blanks become plus", base + u"/a b?c=d e", "/a+b?c=d+e"},
        {"trailing blank kept as plus", base + u"/x ", "/x+"},
        {"white space around is trimmed", u"\t" + base + u"/y\r\n", "/y"},
        {"query in Chinese goes out as UTF-8", base + u"/photo/g?kw=吧&pn=1",
         "/photo/g?kw=%E5%90%A7&pn=1"},
        {"unsafe characters escaped", base + u"/p<q>\"'", "/p%3Cq%3E%22%27"},
    };
    for (const auto& c : cases) {
        server.AddReply(ScriptedServer::Whole(Ok("x")));
        ASSERT_EQ(client.Get(c.url, false, false), 0) << c.label;
        // Requests pile up in the server over the loop, so the newest one belongs to this case.
        EXPECT_EQ(server.Requests().back(), ExpectedRequest(c.path, Host())) << c.label;
        EXPECT_EQ(client.Body(), "x") << c.label;
    }
}

TEST_F(HttpClientTest, AddressWithoutHostFailsAndSendsNothing) {
    // An https address fails like one without a host, although it names one.
    for (const std::u16string url : {u"http:///x", u"http://", u"", u"https://h/x"}) {
        EXPECT_EQ(client.Get(url, false, false), -1);
    }
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST_F(HttpClientTest, ExtraHeaderLinesGoOutSortedByNameWithEncodedValues) {
    // X-Later is set twice and must go out once with the second value. The Referer shows that
    // header values follow a different rule from addresses: 吧 is escaped, but the blank stays a
    // blank instead of becoming a plus.
    client.SetRequestHeader(u"X-Later", u"first");
    client.SetRequestHeader(u"Referer", u"http://h/a b?kw=吧");
    client.SetRequestHeader(u"X-Later", u"second");
    client.SetRequestHeader(u"A-First", u"<1>");
    server.AddReply(ScriptedServer::Whole(Ok("")));
    ASSERT_EQ(client.Get(Url("/p"), false, false), 0);
    EXPECT_EQ(server.Requests().at(0), ExpectedRequest("/p", Host(),
                                                       "A-First: %3C1%3E\r\n"
                                                       "Referer: http://h/a b?kw=%E5%90%A7\r\n"
                                                       "X-Later: second\r\n"));
}

TEST_F(HttpClientTest, SplitsHeadAndBodyAcrossReads) {
    // The head ends at the first CR LF CR LF, even when a read ends in the middle of it. Header
    // values keep the blank after the colon, and a line without a colon is dropped. Without a
    // blank line the call still succeeds, and the status line and headers are handed over as body.
    const struct {
        const char* label;
        ScriptedServer::Reply reply;
        HeaderList headers;
        std::string body;
    } cases[] = {
        {"blank line split over two reads",
         ScriptedServer::InPieces({"HTTP/1.0 200 OK\r\nA: 1\r\n", "\r\nbody"}),
         {{"A", " 1"}},
         "body"},
        {"blank line split inside",
         ScriptedServer::InPieces({"HTTP/1.0 200 OK\r\nA: 1\r\n\r", "\nbo", "dy"}),
         {{"A", " 1"}},
         "body"},
        {"status line, header and a line without colon",
         ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nbroken\r\n\r\n<p>"),
         {{"Content-Type", " text/html"}},
         "<p>"},
        {"an error page comes back like any page",
         ScriptedServer::Whole("HTTP/1.0 404 Not Found\r\nX: y\r\n\r\nmissing"),
         {{"X", " y"}},
         "missing"},
        {"no blank line: all is body",
         ScriptedServer::Whole("HTTP/1.0 200 OK\r\nA: 1\r\n"),
         {},
         "HTTP/1.0 200 OK\r\nA: 1\r\n"},
        {"server closes without a byte", ScriptedServer::Whole(""), {}, ""},
    };
    for (const auto& c : cases) {
        server.AddReply(c.reply);
        EXPECT_EQ(client.Get(Url("/"), false, false), 0) << c.label;
        // The "no blank line" case expects an empty list right after a case that stored X, so
        // headers of the previous response must not linger.
        EXPECT_EQ(client.ResponseHeaders(), c.headers) << c.label;
        EXPECT_EQ(client.Body(), c.body) << c.label;
    }
}

TEST_F(HttpClientTest, LargeBodyArrivesWhole) {
    std::string body;
    // Running numbers rather than one repeated character, so that a lost, doubled or swapped block
    // changes the text.
    for (int i = 0; body.size() < 300000; ++i) {
        body += std::to_string(i) + ",";
    }
    server.AddReply(ScriptedServer::Whole(Ok(body)));
    ASSERT_EQ(client.Get(Url("/big"), false, false), 0);
    EXPECT_EQ(client.Body(), body);
}

TEST_F(HttpClientTest, FindHeaderIgnoresCaseFindAllHeadersDoesNot) {
    server.AddReply(ScriptedServer::Whole(
        Ok("",
           "content-type: a\r\nContent-Type: b\r\nSet-Cookie: x=1\r\nset-cookie: y=2\r\n"
           "Set-Cookie: z=3\r\n")));
    ASSERT_EQ(client.Get(Url("/"), false, false), 0);
    // The first match in order of arrival wins, so the lower-case line supplies " a" although a
    // later line has the usual spelling.
    EXPECT_EQ(client.FindHeader("CONTENT-TYPE"), " a");
    EXPECT_EQ(client.FindHeader("Missing"), "");
    // Exact comparison skips "set-cookie: y=2" and keeps the other two in order of arrival.
    EXPECT_EQ(client.FindAllHeaders("Set-Cookie"), (std::vector<std::string>{" x=1", " z=3"}));
    EXPECT_TRUE(client.FindAllHeaders("SET-COOKIE").empty());

    server.AddReply(ScriptedServer::Whole(Ok("", "Other: 1\r\n")));
    ASSERT_EQ(client.Get(Url("/"), false, false), 0);
    EXPECT_EQ(client.FindHeader("Content-Type"), "");
    EXPECT_EQ(client.FindHeader("Other"), " 1");
}

TEST_F(HttpClientTest, DecodesExactlyGzipAndDeflate) {
    const std::string data(5000, 'q');
    const std::string gzip = Compress(data, kGzipWindow);
    // The encoding name is matched with case, after trimming, and an unknown name leaves the body
    // as sent. Cutting 6 bytes off the gzip data falls inside its 8-byte trailer: the compressed
    // data is all there, yet the stream has not ended and the fetch must fail.
    const struct {
        const char* label;
        std::string encoding;
        std::string sent;
        int result;
        std::string body;
    } cases[] = {
        {"gzip", "gzip", gzip, 0, data},
        {"zlib-wrapped deflate", "deflate", Compress(data, kZlibWindow), 0, data},
        {"raw deflate fails", "deflate", Compress(data, kRawDeflateWindow), -1, ""},
        {"capitals are not decoded", "GZIP", gzip, 0, gzip},
        {"blanks around are trimmed", "  gzip\t", gzip, 0, data},
        {"other encodings pass through", "br", "abc", 0, "abc"},
        {"truncated gzip fails", "gzip", gzip.substr(0, gzip.size() - 6), -1, ""},
        {"trailing bytes dropped", "gzip", gzip + "junk", 0, data},
    };
    for (const auto& c : cases) {
        // Nothing is added after the colon, so each case decides itself which blanks surround the
        // name.
        server.AddReply(
            ScriptedServer::Whole(Ok(c.sent, "Content-Encoding:" + c.encoding + "\r\n")));
        EXPECT_EQ(client.Get(Url("/"), false, false), c.result) << c.label;
        if (c.result == 0) {
            EXPECT_EQ(client.Body(), c.body) << c.label;
        }
    }
}

TEST_F(HttpClientTest, BodiesHeldInMemoryPastThePageBoundFail) {
    // The compressed reply is far smaller than the bound; only its unpacked size is one byte too
    // large.
    const std::size_t over = HttpClient::kMaxPageBytes + 1;
    server.AddReply(ScriptedServer::Whole(Ok(GzipOfZeros(over), "Content-Encoding: gzip\r\n")));
    EXPECT_EQ(client.Get(Url("/bomb"), false, false), -1);

    // The plain page is this many blocks of 1 MiB, which meets the bound exactly only while
    // kMaxPageBytes is a whole number of MiB. Otherwise the shift rounds down and the extra "!"
    // would still fit.
    const std::size_t megabytes = HttpClient::kMaxPageBytes >> 20;
    for (const std::string& last : {std::string(), std::string("!")}) {
        ScriptedServer::Reply page = ScriptedServer::Whole(Ok(""));
        page.pieces.push_back({std::string(std::size_t{1} << 20, 'z'), milliseconds(0), megabytes});
        page.pieces.push_back({last});
        server.AddReply(page);
        EXPECT_EQ(client.Get(Url("/page"), false, false), last.empty() ? 0 : -1);
    }
}

TEST_F(HttpClientTest, EndlessHeadsAndCrawlingTransfersFail) {
    ScriptedServer::Reply endlessHead = ScriptedServer::Whole("HTTP/1.0 200 OK\r\n");
    // Sends 6 bytes 20000 times, 120000 bytes of header lines. The blank line that follows would
    // make this a valid response, so the failure has to come from the length of the head.
    endlessHead.pieces.push_back({"a: b\r\n", milliseconds(0), 20000});
    endlessHead.pieces.push_back({"\r\nbody"});
    server.AddReply(endlessHead);
    EXPECT_EQ(client.Get(Url("/head"), false, false), -1);

    client.Socket().SetReadTimeout(1000);
    // Ten bytes 300 ms apart take about 3 seconds. No single gap reaches the 1000 ms read limit,
    // so a limit on each read alone would let this transfer through.
    ScriptedServer::Reply trickle = ScriptedServer::Whole("HTTP/1.0 200 OK\r\n\r\n");
    for (int i = 0; i < 10; ++i) {
        trickle.pieces.push_back({"x", milliseconds(300)});
    }
    server.AddReply(trickle);
    EXPECT_EQ(client.Get(Url("/trickle"), false, false), -1);
}

TEST_F(HttpClientTest, BodyIsCompleteOnlyWhenItReachesItsLengthUninterrupted) {
    // Get returns 0 even though 5 of the 10 announced bytes are missing; a caller who cares has to
    // ask BodyIsComplete.
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n12345"));
    ASSERT_EQ(client.Get(Url("/short"), false, false), 0);
    EXPECT_FALSE(client.BodyIsComplete());

    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n12345"));
    ASSERT_EQ(client.Get(Url("/whole"), false, false), 0);
    EXPECT_TRUE(client.BodyIsComplete());

    client.Socket().SetReadTimeout(500);
    // No length is announced here, so the time-out itself must mark the body as incomplete.
    ScriptedServer::Reply stalls = ScriptedServer::Whole("HTTP/1.0 200 OK\r\n\r\npart");
    stalls.ending = ScriptedServer::Ending::Silence;
    server.AddReply(stalls);
    ASSERT_EQ(client.Get(Url("/stalls"), false, false), 0);
    EXPECT_FALSE(client.BodyIsComplete());
}

TEST_F(HttpClientTest, ReportsProgressOncePerReadAfterTheHead) {
    RecordingStatus status;
    client.SetStatus(&status);
    // The pauses keep the three pieces in separate reads. "abcd" arrives together with the head
    // and causes no report of its own, but it counts in the next one: 4 + 4 gives 8, then 12.
    server.AddReply(ScriptedServer::InPieces(
        {"HTTP/1.0 200 OK\r\nContent-Length:  12\r\n\r\nabcd", "efgh", "ijkl"}, milliseconds(80)));
    ASSERT_EQ(client.Get(Url("/pic"), false, false), 0);
    EXPECT_EQ(status.calls, (std::vector<std::pair<int32_t, int32_t>>{{12, 8}, {12, 12}}));
    EXPECT_EQ(client.Body(), "abcdefghijkl");
}

TEST_F(HttpClientTest, ProgressWithoutContentLengthAnnouncesZero) {
    RecordingStatus status;
    client.SetStatus(&status);
    server.AddReply(ScriptedServer::InPieces({"HTTP/1.0 200 OK\r\n\r\n", "ab"}, milliseconds(80)));
    ASSERT_EQ(client.Get(Url("/pic"), false, false), 0);
    EXPECT_EQ(status.calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
}

TEST_F(HttpClientTest, ShouldStopAbandonsTheTransfer) {
    // Asks to stop after the report for "ab", so "cd" is never reported. The silent ending
    // matters: a client that ignored the request would run into the time-out, which gives 0 and
    // not -1.
    RecordingStatus status(1);
    client.SetStatus(&status);
    ScriptedServer::Reply slow =
        ScriptedServer::InPieces({"HTTP/1.0 200 OK\r\n\r\n", "ab", "cd"}, milliseconds(80));
    slow.ending = ScriptedServer::Ending::Silence;
    server.AddReply(slow);
    EXPECT_EQ(client.Get(Url("/pic"), false, false), -1);
    EXPECT_EQ(status.calls.size(), 1u);

    // With zero the very first question is answered with stop, before any progress is reported.
    RecordingStatus stopAtOnce(0);
    client.SetStatus(&stopAtOnce);
    server.AddReply(ScriptedServer::Whole(Ok("x")));
    EXPECT_EQ(client.Get(Url("/pic"), false, false), -1);
    EXPECT_TRUE(stopAtOnce.calls.empty());
}

TEST_F(HttpClientTest, SilentServerTimesOutWithTheMessageInTheBody) {
    client.Socket().SetReadTimeout(1000);
    ScriptedServer::Reply silent;
    silent.ending = ScriptedServer::Ending::Silence;
    server.AddReply(silent);
    ASSERT_EQ(client.Get(Url("/"), false, false), 0);
    EXPECT_TRUE(client.ResponseHeaders().empty());
    // The time-out message is stored in the body as GBK bytes and has to be converted before it
    // can be searched.
    const std::u16string message = CharsetTransferUtil::Instance().ToText(client.Body(), u"GBK");
    EXPECT_NE(message.find(u"timed out"), std::u16string::npos);

    ScriptedServer::Reply stalls = ScriptedServer::Whole(Ok("partial", "A: 1\r\n"));
    stalls.ending = ScriptedServer::Ending::Silence;
    server.AddReply(stalls);
    ASSERT_EQ(client.Get(Url("/"), false, false), 0);
    EXPECT_EQ(client.FindHeader("A"), " 1");
    // The message is appended to what had already arrived: the 7 bytes of "partial" first, then
    // the same text as in the silent case.
    EXPECT_EQ(client.Body().substr(0, 7), "partial");
    EXPECT_EQ(client.Body().substr(7), CharsetTransferUtil::Instance().ToBytes(message, u"GBK"));
}

TEST_F(HttpClientTest, RefusedConnectionGivesSuccessWithNothing) {
    // A refused connection gives 0 with no headers and no body, the same outcome as a server that
    // closes without sending a byte. Callers cannot tell the two apart by these results.
    const std::u16string url = u"http://127.0.0.1:" + Text(std::to_string(ClosedPort())) + u"/x";
    EXPECT_EQ(client.Get(url, false, false), 0);
    EXPECT_TRUE(client.Body().empty());
    EXPECT_TRUE(client.ResponseHeaders().empty());
    // Port numbers end at 65535, so this address can never be connected to, and it is treated like
    // a refusal.
    EXPECT_EQ(client.Get(u"http://127.0.0.1:99999/x", false, false), 0);
    EXPECT_TRUE(client.Body().empty());
}

TEST_F(HttpClientTest, ResetBeforeAnyDataFailsResetAfterDataEndsIt) {
    ScriptedServer::Reply reset;
    reset.ending = ScriptedServer::Ending::Reset;
    server.AddReply(reset);
    EXPECT_EQ(client.Get(Url("/"), false, false), -1);

    ScriptedServer::Reply late = ScriptedServer::Whole(Ok("abc"));
    // An empty piece sent after a delay holds the reset back until "abc" has been read; a reset
    // that comes too early can discard received data that is still unread.
    late.pieces.push_back({"", milliseconds(100)});
    late.ending = ScriptedServer::Ending::Reset;
    server.AddReply(late);
    EXPECT_EQ(client.Get(Url("/"), false, false), 0);
    EXPECT_EQ(client.Body(), "abc");
}

TEST_F(HttpClientTest, PeerClosingDuringTheSendNeverEndsTheProcess) {
    // Four million characters are meant to exceed what the socket buffers take, so the client is
    // still sending when the peer, which never reads, resets the connection.
    client.SetRequestHeader(u"X-Big", std::u16string(4 << 20, u'a'));
    ScriptedServer::Reply hangUp;
    hangUp.readRequest = false;
    hangUp.ending = ScriptedServer::Ending::Reset;
    server.AddReply(hangUp);
    // The result is left unchecked because the test is about surviving the call: on POSIX systems,
    // writing to a broken connection raises SIGPIPE, which ends the process by default.
    client.Get(Url("/"), false, false);

    // A second client, because the first still carries the huge header.
    HttpClient later;
    server.AddReply(ScriptedServer::Whole(Ok("alive")));
    ASSERT_EQ(later.Get(Url("/"), false, false), 0);
    EXPECT_EQ(later.Body(), "alive");
}

TEST_F(HttpClientTest, ResetLocalPortStillFetches) {
    server.AddReply(ScriptedServer::Whole(Ok("x")));
    // The second argument is true only in this test; the page must arrive just as it does without
    // it.
    ASSERT_EQ(client.Get(Url("/"), true, false), 0);
    EXPECT_EQ(client.Body(), "x");
}
