#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "support/gate.h"

// A loopback HTTP/1.0 server for queue tests: "GET /p/<id>/<size>" answers <size> bytes of
// PictureBytes(id) as image/jpeg with a Content-Length, in blocks of 1,000 bytes with a pause
// between them; "GET /r/<id>/<size>" resets the connection at the first request of its path and
// then answers as /p does; "GET /h/<id>/<size>" answers as /p does but as text/html. Serves many
// connections at once; the destructor stops it. With a gate, every answer waits until the gate
// opens (the request is counted before). With a port it listens there, so a host that was down
// comes back where the queue's addresses point.
class PictureServer {
public:
    explicit PictureServer(std::chrono::milliseconds pausePerBlock = std::chrono::milliseconds(0),
                           Gate* hold = nullptr, int port = 0);
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;
    ~PictureServer();

    static std::string PictureBytes(int id, std::size_t size);
    std::u16string PictureUrl(int id, std::size_t size) const;
    static std::u16string PictureUrlAt(int port, int id, std::size_t size);
    // The /r and /h addresses of the same picture.
    std::u16string ResettingUrl(int id, std::size_t size) const;
    std::u16string PageUrl(int id, std::size_t size) const;
    // Requests for each path so far.
    std::map<std::string, int> Requests() const;
    int RequestCount() const;

private:
    void AcceptLoop();
    void Serve(int client);
    // Counts the request; false when this one is to be reset.
    bool Count(const std::string& path);

    int listener_ = -1;
    int port_ = 0;
    const std::chrono::milliseconds pause_;
    Gate* const hold_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, int> requests_;
    // connections run detached, so a long test does not pile up ended threads
    std::condition_variable connectionEnded_;
    int connections_ = 0;
    std::thread acceptor_;
};
