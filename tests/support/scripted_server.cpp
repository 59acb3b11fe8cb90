/*
 * Plays queued replies to loopback clients from one background thread, one connection at a time.
 * Run accepts, Serve takes replies off the queue, and ServeReply reads the request, sends the
 * pieces and decides whether the connection goes on. The mutex guards what the test's thread
 * shares with the server's: the queue, the recorded requests, the connection count and the release
 * flag. Waits on sockets and pauses also watch the wake pipe, and the wait for a release watches
 * stopping_, so the destructor can cut them short.
 */
#include "support/scripted_server.h"

#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_io.h"
#include "support/woken_poll.h"

namespace {

constexpr int kRequestTimeoutMs = 10000;
// Bounds one wait for room in the socket, not the whole reply: it starts anew after each partial
// send.
constexpr int kSendTimeoutMs = 30000;

}  // namespace

ScriptedServer::ScriptedServer(int port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = LoopbackAddress(port);
    socklen_t length = sizeof address;
    int pipeEnds[2];
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("scripted server: cannot listen on loopback");
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    // With port 0 the kernel picks the port, so the number comes from getsockname and not from the
    // argument.
    port_ = ntohs(address.sin_port);
    // Started last, because Run uses the listener and the wake pipe at once.
    thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
    {
        // under the lock, so a wait for the release cannot miss it
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    releasedChanged_.notify_all();
    // Nothing reads this byte, so the pipe stays readable and ends later polls as well as the
    // current one.
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &wake, 1);
    thread_.join();
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
}

ScriptedServer::Reply ScriptedServer::Whole(std::string bytes) {
    Reply reply;
    reply.pieces.push_back(Piece{std::move(bytes)});
    return reply;
}

ScriptedServer::Reply ScriptedServer::InPieces(const std::vector<std::string>& pieces,
                                               std::chrono::milliseconds pause) {
    Reply reply;
    for (const std::string& piece : pieces) {
        // Three pieces with a pause of 20 ms wait 0, 20 and 20 ms.
        reply.pieces.push_back(
            Piece{piece, reply.pieces.empty() ? std::chrono::milliseconds(0) : pause});
    }
    return reply;
}

void ScriptedServer::AddReply(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

void ScriptedServer::Release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    releasedChanged_.notify_all();
}

std::string ScriptedServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::u16string ScriptedServer::BaseUrlText() const {
    const std::string url = BaseUrl();
    return std::u16string(url.begin(), url.end());
}

std::vector<std::string> ScriptedServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ScriptedServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

void ScriptedServer::Run() {
    while (WaitFor(listener_, POLLIN, -1)) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        Serve(client);
    }
}

void ScriptedServer::Serve(int client) {
    {
        std::lock_guard lock(mutex_);
        ++connections_;
    }
    for (bool first = true;; first = false) {
        // a kept connection takes a reply only for a request that comes on it
        char next = 0;
        // MSG_PEEK leaves the byte in the socket for ReadRequest. A client that closes, or sends
        // nothing for 10 seconds, ends the loop before a reply leaves the queue, so that reply
        // goes to the next connection.
        if (!first &&
            !(WaitFor(client, POLLIN, kRequestTimeoutMs) && recv(client, &next, 1, MSG_PEEK) > 0)) {
            break;
        }
        Reply reply;
        // With the queue empty this stays false: ServeReply then sends nothing and returns false,
        // which closes the connection.
        bool haveReply = false;
        {
            std::lock_guard lock(mutex_);
            if (!replies_.empty()) {
                reply = std::move(replies_.front());
                replies_.pop_front();
                haveReply = true;
            }
        }
        if (!ServeReply(client, haveReply, reply)) {
            break;
        }
    }
    close(client);
}

bool ScriptedServer::ServeReply(int client, bool haveReply, const Reply& reply) {
    bool going = true;
    if (haveReply && reply.readRequest) {
        std::string request;
        going = ReadRequest(client, request);
        std::lock_guard lock(mutex_);
        // Recorded even when the read failed, so an entry may be partial or empty.
        requests_.push_back(std::move(request));
    }
    for (const Piece& piece : reply.pieces) {
        if (!going) {
            break;
        }
        // The pause runs out first, and only then does a held piece wait for the release.
        going = PauseFor(piece.pauseBefore) && (!piece.held || WaitForRelease());
        for (std::size_t i = 0; going && i < piece.repeat; ++i) {
            going = SendAll(client, piece.bytes);
        }
    }
    if (going && haveReply && reply.ending == Ending::Silence) {
        char sink[4096];
        // What the client still sends is read and dropped; the loop ends when it closes or the
        // server stops.
        while (WaitFor(client, POLLIN, -1) && recv(client, sink, sizeof sink, 0) > 0) {
        }
    }
    if (haveReply && reply.ending == Ending::Reset) {
        // Linger switched on with zero seconds makes the close in Serve send RST instead of an
        // orderly end.
        const linger abortive{1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    return going && haveReply && reply.ending == Ending::KeepOpen;
}

bool ScriptedServer::ReadRequest(int client, std::string& request) {
    char buffer[4096];
    // Reads up to the blank line that ends the head. Body bytes that arrive in the same read are
    // kept too, but later ones are not waited for.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!WaitFor(client, POLLIN, kRequestTimeoutMs)) {
            return false;
        }
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A client that closes early still counts as read, so its reply is played; a socket
            // error ends the connection.
            return n == 0;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool ScriptedServer::SendAll(int client, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(client, POLLOUT, kSendTimeoutMs)) {
            return false;
        }
        const ssize_t n =
            send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        // An interrupted or would-block send adds nothing, and the loop waits for room again.
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

bool ScriptedServer::WaitFor(int fd, short events, int timeoutMs) {
    return PollUnlessWoken(fd, events, wakeRead_, stopping_, timeoutMs);
}

bool ScriptedServer::PauseFor(std::chrono::milliseconds pause) {
    if (pause.count() == 0) {
        return true;
    }
    pollfd wake{wakeRead_, POLLIN, 0};
    return poll(&wake, 1, static_cast<int>(pause.count())) == 0 && !stopping_;
}

bool ScriptedServer::WaitForRelease() {
    std::unique_lock lock(mutex_);
    releasedChanged_.wait(lock, [this] { return released_ || stopping_; });
    return !stopping_;
}
