/*
 * Relays each accepted connection over one of its own to the server, with a thread for each
 * direction that sleeps before sending on what it read. The relay threads are detached, so a count
 * under the mutex stands in for joining them. The set of open sockets, under the same mutex, lets
 * the destructor wake threads blocked in recv.
 */
#include "support/delay_relay.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_io.h"

namespace {

void NoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

DelayRelay::DelayRelay(int serverPort, std::chrono::microseconds delay)
    : serverPort_(serverPort), delay_(delay) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    // getsockname writes the port the system chose back into address.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 4096) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("the delay relay cannot listen");
        std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

DelayRelay::~DelayRelay() {
    stopping_ = true;
    // Wakes the acceptor from accept4. Only once it is joined can no further relay be counted or
    // socket added from there.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    std::unique_lock lock(mutex_);
    for (int fd : open_) {
        shutdown(fd, SHUT_RDWR);
    }
    // Waiting releases the mutex, which the ending relays need to take themselves off the count.
    relayEnded_.wait(lock, [this] { return relays_ == 0; });
    close(listener_);
}

void DelayRelay::Accept() {
    while (!stopping_) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        // Counted here and not in the new thread, so a relay that has yet to run is already waited
        // for.
        std::lock_guard hold(mutex_);
        ++relays_;
        open_.insert(client);
        std::thread([this, client] { Relay(client); }).detach();
    }
}

void DelayRelay::Relay(int client) {
    // the client's connect came back at once here, where a distant one waits a round trip
    const auto accepted = std::chrono::steady_clock::now();
    const int server = ConnectLoopback(serverPort_);
    if (server >= 0) {
        {
            std::lock_guard hold(mutex_);
            open_.insert(server);
        }
        NoDelay(client);
        NoDelay(server);
        std::thread back([this, server, client] { Pass(server, client, {}); });
        // Three delays: two for the handshake's round trip and one for the bytes' own way. With a
        // delay of 10 ms, a request read 1 ms after the accept leaves at 30 ms, not at 11.
        Pass(client, server, accepted + 3 * delay_);
        back.join();
    }
    // Erasing and closing under one lock keeps the destructor from shutting down a descriptor
    // number that has since been reused.
    std::lock_guard hold(mutex_);
    open_.erase(client);
    open_.erase(server);
    if (server >= 0) {
        close(server);
    }
    close(client);
    --relays_;
    relayEnded_.notify_all();
}

void DelayRelay::Pass(int from, int to, std::chrono::steady_clock::time_point earliest) const {
    char buffer[65536];
    for (;;) {
        const ssize_t got = recv(from, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        std::this_thread::sleep_until(
            std::max(std::chrono::steady_clock::now() + delay_, earliest));
        if (!SendAll(to, buffer, static_cast<std::size_t>(got))) {
            break;
        }
    }
    // Passes on the end of the stream while the other direction may still be sending.
    shutdown(to, SHUT_WR);
}
