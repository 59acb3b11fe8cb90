#include "picture_server.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_io.h"

namespace {

// Ends at the blank line after the headers, at 16,384 bytes or more, after five seconds without
// data, or when the peer closes. In the last three cases the caller gets what has arrived,
// possibly nothing. The whole head is searched after each read, so a blank line split between two
// reads is still found.
std::string ReadHead(int fd) {
    std::string head;
    char buffer[512];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) {
            break;
        }
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

}  // namespace

PictureServer::PictureServer(std::chrono::milliseconds pausePerBlock, Gate* hold, int port)
    : pause_(pausePerBlock), hold_(hold) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = LoopbackAddress(port);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 128) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("picture server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: after the join no connection can be added, so the count can only fall, and
// the socket is closed when nobody polls it. A thread waiting at the gate is not woken by the stop
// flag, so a test must open its gate before the server is destroyed.
PictureServer::~PictureServer() {
    stopping_ = true;
    acceptor_.join();
    std::unique_lock lock(mutex_);
    connectionEnded_.wait(lock, [this] { return connections_ == 0; });
    close(listener_);
}

std::string PictureServer::PictureBytes(int id, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 977 term breaks the 256-byte period the rest would have, so blocks in the wrong
        // place are noticed. For id 2 and i 1000 the sum is 31000 + 34 + 1 = 31035, whose low byte
        // is 59.
        bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(id) * 17 + i / 977) & 0xFF);
    }
    return bytes;
}

std::u16string PictureServer::PictureUrl(int id, std::size_t size) const {
    return PictureUrlAt(port_, id, size);
}

std::u16string PictureServer::PictureUrlAt(int port, int id, std::size_t size) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/p/" +
                            std::to_string(id) + "/" + std::to_string(size);
    return std::u16string(url.begin(), url.end());
}

std::u16string PictureServer::ResettingUrl(int id, std::size_t size) const {
    std::u16string url = PictureUrl(id, size);
    // The first "/p/" is the start of the path, as the host part has none; the unit after its
    // slash is the kind that Serve reads.
    url[url.find(u"/p/") + 1] = u'r';
    return url;
}

std::u16string PictureServer::PageUrl(int id, std::size_t size) const {
    std::u16string url = PictureUrl(id, size);
    url[url.find(u"/p/") + 1] = u'h';
    return url;
}

std::map<std::string, int> PictureServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int PictureServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [path, times] : requests_) {
        count += times;
    }
    return count;
}

void PictureServer::AcceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop see the stop flag even when no client connects.
        if (poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            {
                // Counted before the thread starts, or the destructor could find zero while a
                // connection is about to be served.
                std::lock_guard lock(mutex_);
                ++connections_;
            }
            std::thread([this, client] {
                Serve(client);
                std::lock_guard lock(mutex_);
                --connections_;
                // Notifying under the lock keeps the destructor from returning, and the condition
                // variable from being destroyed, during the call.
                connectionEnded_.notify_all();
            }).detach();
        }
    }
}

bool PictureServer::Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The increment comes first, so a reset request is counted too. The first "/r/3/500" raises
    // its count to 1 and gives false; the second raises it to 2 and gives true. Serve has already
    // matched the path, so index 1 exists.
    return ++requests_[path] > 1 || path[1] != 'r';
}

void PictureServer::Serve(int client) {
    const std::string head = ReadHead(client);
    int id = 0;
    std::size_t size = 0;
    char path[256] = {};
    char kind = 0;
    // A request that does not match is neither counted nor answered; its connection is just
    // closed. The width 255 leaves room for the terminator in path.
    if (std::sscanf(head.c_str(), "GET %255s", path) == 1 &&
        std::sscanf(path, "/%c/%d/%zu", &kind, &id, &size) == 3 &&
        (kind == 'p' || kind == 'r' || kind == 'h')) {
        if (!Count(path)) {
            // no lingering: the close sends a reset
            const linger abort{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            close(client);
            return;
        }
        if (hold_ != nullptr) {
            hold_->Wait();
        }
        const std::string body = PictureBytes(id, size);
        const std::string reply = std::string("HTTP/1.0 200 OK\r\nContent-Type: ") +
                                  (kind == 'h' ? "text/html" : "image/jpeg") +
                                  "\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
        bool open = SendAll(client, reply.data(), reply.size());
        // Ends early when the client has gone or the server is stopping, so the body can be
        // shorter than the announced length. The pause comes before each block, the first
        // included: 2,500 bytes go out as 1000, 1000 and 500 after three pauses.
        for (std::size_t at = 0; open && at < body.size() && !stopping_; at += 1000) {
            if (pause_.count() > 0) {
                std::this_thread::sleep_for(pause_);
            }
            open = SendAll(client, body.data() + at, std::min<std::size_t>(1000, size - at));
        }
    }
    close(client);
}
