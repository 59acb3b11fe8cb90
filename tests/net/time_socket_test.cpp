/*
 * Drives a TimeSocket through real loopback connections and checks what its calls answer. A
 * ScriptedServer plays the peer, with its reply queued before the socket connects; the IPv6 test
 * opens a listener of its own. The sockets are used in one order: time limits, Create, Connect,
 * then Receive or Send where the test gets that far. A receive time-out arrives as a
 * RootException, while a reset or a failed connect arrives as a return value.
 */
#include "net/time_socket.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/root_exception.h"
#include "support/scripted_server.h"

using std::chrono::milliseconds;

namespace {

// A reply of bytes sent as soon as the connection is taken, without reading a request first.
ScriptedServer::Reply Unasked(const std::string& bytes) {
    ScriptedServer::Reply reply = ScriptedServer::Whole(bytes);
    reply.readRequest = false;
    return reply;
}

}  // namespace

TEST(TimeSocket, ReceiveTimesOutWithAMessage) {
    ScriptedServer server;
    ScriptedServer::Reply silent;
    silent.readRequest = false;
    silent.ending = ScriptedServer::Ending::Silence;
    server.AddReply(silent);
    TimeSocket socket;
    socket.SetReadTimeout(300);
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()));
    char buffer[16];
    // The clock starts after Connect, so only the wait inside Receive is measured.
    const auto start = std::chrono::steady_clock::now();
    try {
        socket.Receive(buffer, sizeof buffer, 0);
        ADD_FAILURE() << "no time-out";
    } catch (const RootException& error) {
        EXPECT_FALSE(error.Message().empty());
    }
    // 50 ms below the limit of 300 leaves room for timer rounding. There is no upper bound, so a
    // slow machine doesn't fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(250));
}

TEST(TimeSocket, SendToAPeerThatResetAnswersAnError) {
    ScriptedServer server;
    ScriptedServer::Reply hangUp;
    hangUp.readRequest = false;
    hangUp.pieces.push_back({"", milliseconds(100)});  // the connect completes before the reset
    hangUp.ending = ScriptedServer::Ending::Reset;
    server.AddReply(hangUp);
    TimeSocket socket;
    socket.SetReadTimeout(2000);
    socket.SetWriteTimeout(2000);
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("localhost", server.Port()));
    char byte;
    // Without this wait the first Send could still be taken into the kernel's buffer and succeed.
    ASSERT_LT(socket.Receive(&byte, 1, 0), 0);  // the reset has arrived
    const std::string data(1 << 16, 'd');
    // On a connection already reset, a plain send raises SIGPIPE, which by default ends the
    // process; getting -1 here also shows that the test outlived the call.
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size()), 0), -1);
    EXPECT_EQ(socket.Send(data.data(), static_cast<int>(data.size()), 0), -1);
}

TEST(TimeSocket, ConnectFailsForUnknownHostsAndClosedPorts) {
    TimeSocket socket;
    socket.SetConnectTimeout(2000);
    ASSERT_TRUE(socket.Create());
    // The .invalid domain is reserved and has no hosts, so this attempt fails at the name lookup.
    EXPECT_FALSE(socket.Connect("no-such-host.invalid", 80));
    int port = 0;
    {
        // The port was in use a moment ago and loses its listener when this block destroys the
        // server, so the connect below finds it closed.
        ScriptedServer gone;
        port = gone.Port();
    }
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.Connect("127.0.0.1", port));
}

TEST(TimeSocket, EveryFormOfTheLoopbackAddressReachesTheServer) {
    ScriptedServer server;
    // the literal, a name, and the old short and hexadecimal forms that only the resolver reads
    for (const char* host : {"127.0.0.1", "localhost", "127.1", "0x7f.0.0.1"}) {
        SCOPED_TRACE(host);
        // One reply is queued for each connection, before the socket of this round connects.
        server.AddReply(Unasked("x"));
        TimeSocket socket;
        socket.SetTimeouts(2000);
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.Connect(host, server.Port()));
        char byte = 0;
        EXPECT_EQ(socket.Receive(&byte, 1, 0), 1);
        EXPECT_EQ(byte, 'x');
    }
}

// A fresh socket is made for IPv4; an IPv6 literal needs one of its own family.
TEST(TimeSocket, IPv6LiteralConnectsOverASocketOfItsFamily) {
    const int listener = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind picks a free one and getsockname writes it back into address.
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // GTEST_SKIP returns from the test, so the descriptor has to be closed first.
        if (listener >= 0) {
            close(listener);
        }
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    const int port = ntohs(address.sin6_port);
    TimeSocket client;
    client.SetConnectTimeout(2000);
    ASSERT_TRUE(client.Create());
    // Nothing calls accept: the kernel completes the handshake for the listen queue, which is
    // enough for Connect.
    EXPECT_TRUE(client.Connect("::1", port));
    close(listener);
    ASSERT_TRUE(client.Create());
    EXPECT_FALSE(client.Connect("::1", port));
}

TEST(TimeSocket, ReceiveInPlaceHandsTheReadAheadOutInBlocksUntilThePeerCloses) {
    ScriptedServer server;
    server.AddReply(Unasked("abcdefghij"));
    TimeSocket socket;
    socket.SetTimeouts(2000);
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()));
    std::string received;
    const char* data = nullptr;
    // Ten bytes in blocks of at most 4 take three calls or more, such as 4, 4 and 2. Each call
    // sets data anew, so a block is copied out before the next one is asked for.
    for (int taken = socket.ReceiveInPlace(data, 4, 0); taken > 0;
         taken = socket.ReceiveInPlace(data, 4, 0)) {
        ASSERT_LE(taken, 4);
        received.append(data, static_cast<std::size_t>(taken));
    }
    EXPECT_EQ(received, "abcdefghij");
}
