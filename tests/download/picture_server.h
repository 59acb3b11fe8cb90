#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/gate.h"

// A loopback HTTP/1.0 server for queue tests: "GET /p/<id>/<size>" answers <size> bytes of
// PictureBytes(id) as image/jpeg with a Content-Length, in blocks of 1,000 bytes with a pause
// between them. Serves many connections at once; the destructor stops it. With a gate, every
// answer waits until the gate opens (the request is counted before).
class PictureServer {
public:
    explicit PictureServer(std::chrono::milliseconds pausePerBlock = std::chrono::milliseconds(0),
                           Gate* hold = nullptr);
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;
    ~PictureServer();

    static std::string PictureBytes(int id, std::size_t size);
    std::u16string PictureUrl(int id, std::size_t size) const;
    // Requests for each path so far.
    std::map<std::string, int> Requests() const;
    int RequestCount() const;

private:
    void AcceptLoop();
    void Serve(int client);

    int listener_ = -1;
    int port_ = 0;
    const std::chrono::milliseconds pause_;
    Gate* const hold_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, int> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};
