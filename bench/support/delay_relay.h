#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// A TCP relay on 127.0.0.1 in front of a server's port that holds every byte for a fixed delay
// in each direction, as a distant server would: what it reads leaves that long after, and a new
// connection's first bytes reach the server no sooner than they would after a handshake across
// the same distance. Every client reaches the server through it alike. The destructor stops it
// and its connections.
class DelayRelay {
public:
    DelayRelay(int serverPort, std::chrono::microseconds delay);
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;
    ~DelayRelay();

    int Port() const { return port_; }

private:
    void Accept();
    void Relay(int client);
    // Copies from one end to the other, each piece held for the delay and none leaving before
    // earliest; half-closes to at the end.
    void Pass(int from, int to, std::chrono::steady_clock::time_point earliest) const;

    int serverPort_;
    std::chrono::microseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable relayEnded_;
    std::set<int> open_;  // sockets of live connections, shut down at the stop
    int relays_ = 0;
    std::thread acceptor_;
};
