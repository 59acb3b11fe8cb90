/*
 * Ends TLS for loopback clients and passes the plain bytes to and from a backend port. Run accepts
 * on its own thread and gives each connection a relay thread, which does the handshake, connects
 * to the backend and moves bytes until one side ends, a wait runs out or the stop comes. The
 * destructor sets stopping_ and writes one byte to the wake pipe; nobody drains it, so it reaches
 * the accept loop and the relays alike. Threads are joined before the descriptors and the shared
 * context are released.
 */
#include "support/tls_front.h"

#include <csignal>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "support/loopback_io.h"
#include "support/woken_poll.h"

namespace {

// Bounds the time a relay sits with no traffic from either side, since each round of its loop
// polls anew.
constexpr int kRelayWaitMs = 30000;

int Listen(int& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress();
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("tls front: cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return listener;
}

SSL_CTX* ContextFor(const LoopbackAuthority::Certificate& certificate) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* certificateBio = BIO_new_mem_buf(certificate.certificatePem.data(),
                                          static_cast<int>(certificate.certificatePem.size()));
    BIO* keyBio =
        BIO_new_mem_buf(certificate.keyPem.data(), static_cast<int>(certificate.keyPem.size()));
    X509* x509 = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    const bool ready = context != nullptr && x509 != nullptr && key != nullptr &&
                       SSL_CTX_use_certificate(context, x509) == 1 &&
                       SSL_CTX_use_PrivateKey(context, key) == 1;
    // The context holds its own references to both, so these go whether or not loading worked; the
    // free functions accept null.
    X509_free(x509);
    EVP_PKEY_free(key);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    if (!ready) {
        SSL_CTX_free(context);
        throw std::runtime_error("tls front: the certificate does not load");
    }
    return context;
}

}  // namespace

TlsFront::TlsFront(const LoopbackAuthority::Certificate& certificate, int backendPort,
                   Ending ending)
    : context_(ContextFor(certificate)), backendPort_(backendPort), ending_(ending) {
    // OpenSSL writes to the client's socket itself: a client that gave up must not end the test
    std::signal(SIGPIPE, SIG_IGN);
    listener_ = Listen(port_);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("tls front: no pipe");
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    thread_ = std::thread([this] { Run(); });
}

TlsFront::~TlsFront() {
    stopping_ = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &wake, 1);
    // Run is joined first: once it has ended no relay can be added, so the list is walked without
    // the lock.
    thread_.join();
    for (std::thread& relay : relays_) {
        relay.join();
    }
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
    SSL_CTX_free(context_);
}

std::u16string TlsFront::BaseUrlText() const {
    const std::string url = "https://127.0.0.1:" + std::to_string(port_);
    return std::u16string(url.begin(), url.end());
}

void TlsFront::Run() {
    while (Waiting(listener_, -1)) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            const std::lock_guard hold(mutex_);
            // A finished relay's thread stays in the list until the destructor joins it.
            relays_.emplace_back([this, client] { Relay(client); });
        }
    }
}

void TlsFront::Relay(int client) {
    // a client that never finishes its handshake cannot hold the front past its stop
    const timeval handshakeLimit{5, 0};
    // The handshake reads the socket without watching the wake pipe, so each receive is limited to
    // 5 seconds instead.
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &handshakeLimit, sizeof handshakeLimit);
    SSL* tls = SSL_new(context_);
    const bool accepted = tls != nullptr && SSL_set_fd(tls, client) == 1 && SSL_accept(tls) == 1;
    // The backend sees a connection only after a completed handshake.
    const int backend = accepted ? ConnectLoopback(backendPort_) : -1;
    bool backendClosed = false;
    if (backend >= 0) {
        char buffer[16384];
        for (;;) {
            // Bytes OpenSSL has already decrypted do not show up in poll, so they are read first;
            // polling here could wait for data that is already in hand.
            if (SSL_pending(tls) == 0) {
                pollfd ends[3] = {
                    {client, POLLIN, 0}, {backend, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
                if (poll(ends, 3, kRelayWaitMs) <= 0 || ends[2].revents != 0) {
                    break;
                }
                // The backend goes first; if the client is readable too, the next poll reports it
                // again.
                if (ends[1].revents != 0) {
                    const ssize_t got = recv(backend, buffer, sizeof buffer, 0);
                    if (got <= 0) {
                        // A receive error counts as a close here, just like an orderly end.
                        backendClosed = true;
                        break;
                    }
                    if (SSL_write(tls, buffer, static_cast<int>(got)) <= 0) {
                        break;
                    }
                    continue;
                }
            }
            const int got = SSL_read(tls, buffer, sizeof buffer);
            if (got <= 0 || !SendAll(backend, buffer, static_cast<std::size_t>(got))) {
                break;
            }
        }
    }
    // SSL_free sends no close_notify of its own, so with Cut the client sees the connection end
    // without one. The same happens when the client, a time-out or the stop ended the relay.
    if (backendClosed && ending_ == Ending::CloseNotify) {
        SSL_shutdown(tls);
    }
    // SSL_set_fd leaves the descriptor with the caller, so the socket is closed separately below.
    SSL_free(tls);
    if (backend >= 0) {
        close(backend);
    }
    close(client);
}

bool TlsFront::Waiting(int fd, int timeoutMs) const {
    return PollUnlessWoken(fd, POLLIN, wakeRead_, stopping_, timeoutMs);
}
