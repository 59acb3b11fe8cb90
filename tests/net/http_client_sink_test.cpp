// Bodies handed to a sink as they arrive, and the memory that bodies held in memory may take.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compression.h"
#include "http_test_support.h"
#include "net/body_sink.h"
#include "net/http_client.h"
#include "net/transfer_memory.h"
#include "support/scripted_server.h"

namespace {

using std::chrono::milliseconds;

// Keeps the first bytes it is handed and counts all of them.
class RecordingSink final : public IBodySink {
public:
    void Prepare() override { ++prepares; }
    bool Begin() override {
        // Tested before begins goes up: a Begin is prepared only if Prepare has been called more
        // often than Begin so far. With one Prepare and no Begin yet, 1 <= 0 is false and all is
        // well; a second Begin without a new Prepare sets the flag, which then stays set.
        beganUnprepared = beganUnprepared || prepares <= begins;
        ++begins;
        // The content starts over with each body, while the call counters run on across bodies.
        kept.clear();
        size = 0;
        return !refuseBegin;
    }
    bool Write(std::string_view bytes) override {
        ++writes;
        // Runs before the piece is counted, so a test can act, for example let the server
        // continue, while the client is still inside Write.
        if (onWrite) {
            onWrite();
        }
        size += bytes.size();
        // The inner min keeps the unsigned subtraction from wrapping. With 65530 bytes kept, at
        // most 6 more are taken; with kKeep reached, none.
        kept.append(bytes.substr(0, kKeep - std::min(kKeep, kept.size())));
        // Judged after the piece is added, so size includes the piece that was refused.
        return size <= refuseAfter;
    }

    static constexpr std::size_t kKeep = 1 << 16;
    int prepares = 0;
    bool beganUnprepared = false;
    int begins = 0;
    int writes = 0;
    std::size_t size = 0;
    std::string kept;
    bool refuseBegin = false;
    std::size_t refuseAfter = SIZE_MAX;
    std::function<void()> onWrite;
};

class HttpClientSinkTest : public testing::Test {
protected:
    HttpClientSinkTest() {
        client.Socket().SetConnectTimeout(5000);
        client.Socket().SetReadTimeout(5000);
        client.Socket().SetWriteTimeout(5000);
        // The client holds on to the sink's address. Members are destroyed in reverse order, so
        // sink, declared before client, outlives it.
        client.SetBodySink(&sink);
    }
    std::u16string Url(const std::string& path) const { return server.BaseUrlText() + Text(path); }

    // a body of megabytes MiB of one byte in pieces of 1 MiB after the head
    static ScriptedServer::Reply Large(const std::string& head, std::size_t megabytes) {
        ScriptedServer::Reply reply = ScriptedServer::Whole(head);
        // The piece is stored once and sent megabytes times, so a large body costs the test just 1
        // MiB.
        reply.pieces.push_back(
            {std::string(std::size_t{1} << 20, 'p'), milliseconds(0), megabytes});
        return reply;
    }

    ScriptedServer server;
    RecordingSink sink;
    HttpClient client;
};

TEST_F(HttpClientSinkTest, BodyGoesToTheSinkAsItArrives) {
    // the rest of the body is sent only once the sink has had its first piece
    ScriptedServer::Reply reply = ScriptedServer::InPieces(
        {"HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\nabcd", "efgh", "ijkl"}, milliseconds(0));
    // The second piece waits for Release, which only the sink's first Write triggers. A client
    // that gathered the whole body first would wait until its read timeout and fail.
    reply.pieces[1].held = true;
    server.AddReply(reply);
    sink.onWrite = [this] { server.Release(); };
    ASSERT_EQ(client.Get(Url("/pic"), false, true), 0);
    EXPECT_EQ(sink.kept, "abcdefghijkl");
    EXPECT_GE(sink.writes, 2);
    // What went to the sink is not kept in the client as well.
    EXPECT_EQ(client.Body(), "");
    EXPECT_TRUE(client.HeadArrived());
    EXPECT_TRUE(client.BodyIsComplete());
}

TEST_F(HttpClientSinkTest, EachHopBeginsTheBodyAfresh) {
    server.AddReply(ScriptedServer::Whole(
        "HTTP/1.0 302 Found\r\nLocation: /real\r\nContent-Type: text/html\r\n\r\nmoved"));
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\n\r\nfinal"));
    ASSERT_EQ(client.Get(Url("/first"), false, true), 0);
    // The redirect's own body "moved" also goes to the sink, so the second Begin has to discard it
    // or it would precede "final".
    EXPECT_EQ(sink.begins, 2);
    // each request readies the sink while its answer is awaited
    EXPECT_EQ(sink.prepares, 2);
    EXPECT_FALSE(sink.beganUnprepared);
    EXPECT_EQ(sink.kept, "final");
}

TEST_F(HttpClientSinkTest, EncodedBodyArrivesInflated) {
    std::string data;
    // Gives 168,890 bytes, more than the sink keeps, so the total is checked through size and the
    // content through the first 65,536 bytes.
    for (int i = 0; i < 30000; ++i) {
        data += std::to_string(i) + ",";
    }
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" +
                                          Compress(data, kGzipWindow)));
    ASSERT_EQ(client.Get(Url("/gz"), false, true), 0);
    EXPECT_EQ(sink.size, data.size());
    EXPECT_EQ(sink.kept, data.substr(0, RecordingSink::kKeep));

    const std::string gzip = Compress(data, kGzipWindow);
    // Half a gzip stream inflates without complaint up to the cut. The missing end must still turn
    // the exchange into a failure.
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" +
                                          gzip.substr(0, gzip.size() / 2)));
    EXPECT_EQ(client.Get(Url("/cut"), false, true), -1);
}

TEST_F(HttpClientSinkTest, StreamedBodyPassesThePageBound) {
    // Three times the bound for pages held in memory, counted in MiB; the shift by 20 turns bytes
    // into MiB and back.
    const std::size_t megabytes = 3 * (HttpClient::kMaxPageBytes >> 20);
    server.AddReply(
        Large("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(megabytes << 20) + "\r\n\r\n",
              megabytes));
    ASSERT_EQ(client.Get(Url("/big"), false, true), 0);
    EXPECT_EQ(sink.size, megabytes << 20);
    EXPECT_TRUE(client.BodyIsComplete());
    // Streaming must not leave anything booked as memory in use.
    EXPECT_EQ(transfer_memory::InUse(), 0u);
}

TEST_F(HttpClientSinkTest, StreamedBodyIsHeldToItsAnnouncedLengthOrTheUnannouncedBound) {
    // One byte past the bound, the smallest body that has to be refused.
    const std::size_t over = HttpClient::kMaxUnannouncedBodyBytes + 1;
    const std::string bomb = GzipOfZeros(over);
    server.AddReply(
        ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + bomb));
    EXPECT_EQ(client.Get(Url("/bomb"), false, true), -1);
    // The bound applies to the inflated bytes, and the sink must not be handed more than that even
    // though the exchange fails in the end.
    EXPECT_LE(sink.size, HttpClient::kMaxUnannouncedBodyBytes);

    // a length announced past the bound raises it
    server.AddReply(
        ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n"
                              "Content-Length: " +
                              std::to_string(over + 1000) + "\r\n\r\n" + bomb));
    // The announced length is far more than the compressed bytes sent, yet the Get succeeds; here
    // the length serves to raise the bound for the inflated size.
    EXPECT_EQ(client.Get(Url("/announced"), false, true), 0);
    EXPECT_EQ(sink.size, over);
}

TEST_F(HttpClientSinkTest, RefusingSinkFailsTheExchange) {
    sink.refuseBegin = true;
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\n\r\nbody"));
    // Refusing at Begin fails the exchange before any of the body is written.
    EXPECT_EQ(client.Get(Url("/a"), false, true), -1);

    sink.refuseBegin = false;
    sink.refuseAfter = 5000;
    server.AddReply(Large("HTTP/1.0 200 OK\r\n\r\n", 1));
    EXPECT_EQ(client.Get(Url("/b"), false, true), -1);
    // The client has to stop at the first refused Write. size may pass 5000 by that last piece,
    // which must be under about 1 KiB, and not by the rest of the megabyte.
    EXPECT_LT(sink.size, 5000u + 1024u);
}

TEST_F(HttpClientSinkTest, DataWithoutAHeadStaysInTheBody) {
    server.AddReply(ScriptedServer::Whole("no head at all"));
    // Bytes without a status line still count as a successful Get, but as no body was ever begun
    // they stay with the client instead of going to the sink.
    ASSERT_EQ(client.Get(Url("/x"), false, true), 0);
    EXPECT_FALSE(client.HeadArrived());
    EXPECT_EQ(sink.begins, 0);
    EXPECT_EQ(client.Body(), "no head at all");
}

// The process's budget for bodies held in memory, made small for one test.
class SmallBudget {
public:
    explicit SmallBudget(std::size_t bytes) { transfer_memory::SetBudgetForTesting(bytes); }
    // The budget is shared by the whole process, so it is put back even when a failed ASSERT
    // leaves the test early.
    ~SmallBudget() { transfer_memory::SetBudgetForTesting(transfer_memory::kDefaultBudget); }
};

TEST_F(HttpClientSinkTest, PageThatFindsTheMemoryBudgetSpentFailsAlone) {
    const SmallBudget budget(std::size_t{1} << 20);
    // Has no sink, so its bodies are held in memory and draw on the budget.
    HttpClient pages;
    pages.Socket().SetReadTimeout(5000);
    server.AddReply(Large("HTTP/1.0 200 OK\r\n\r\n", 2));
    EXPECT_EQ(pages.Get(Url("/page"), false, false), -1);
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 200 OK\r\n\r\nsmall page"));
    // Succeeds only if the failed page gave back what it had taken, since the budget of 1 MiB is
    // still in force.
    ASSERT_EQ(pages.Get(Url("/small"), false, false), 0);
    EXPECT_EQ(pages.Body(), "small page");
    // a streamed body takes nothing from the budget
    server.AddReply(Large("HTTP/1.0 200 OK\r\n\r\n", 2));
    EXPECT_EQ(client.Get(Url("/picture"), false, true), 0);
    EXPECT_EQ(sink.size, std::size_t{2} << 20);
}

}  // namespace
