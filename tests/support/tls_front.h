#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_authority.h"

typedef struct ssl_ctx_st SSL_CTX;

// A TLS end on loopback in front of a plain test server: each connection it accepts it relays
// to the backend's port, bytes unchanged both ways. When the backend closes, the front either
// ends the TLS session properly (close_notify) or just drops the connection, as a cut one. The
// destructor stops it.
class TlsFront {
public:
    enum class Ending { CloseNotify, Cut };

    TlsFront(const LoopbackAuthority::Certificate& certificate, int backendPort,
             Ending ending = Ending::CloseNotify);
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;
    ~TlsFront();

    int Port() const { return port_; }
    // "https://127.0.0.1:<port>"
    std::u16string BaseUrlText() const;

private:
    void Run();
    void Relay(int client);
    bool Waiting(int fd, int timeoutMs) const;

    SSL_CTX* context_ = nullptr;
    int backendPort_;
    Ending ending_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::list<std::thread> relays_;
    std::thread thread_;
};
