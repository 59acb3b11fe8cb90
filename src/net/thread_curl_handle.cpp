/*
 * Keeps one libcurl easy handle for each thread, made on first request and released when dropped
 * or at thread exit. The free functions act on the calling thread's own handle, so they need no
 * lock.
 */
#include "net/thread_curl_handle.h"

#include <poll.h>

namespace {

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Drop(); }

    CURL* Get() {
        if (easy_ == nullptr) {
            easy_ = curl_easy_init();
        }
        return easy_;
    }
    void Drop() {
        if (easy_ != nullptr) {
            curl_easy_cleanup(easy_);
            easy_ = nullptr;
        }
        // Cleanup closes the handle's connections, and the system may give the number to another
        // socket, so it must not be polled again.
        kept_ = CURL_SOCKET_BAD;
    }
    void Keep(curl_socket_t socket) { kept_ = socket; }
    bool KeptHasInput() const {
        // A time-out of 0 asks without waiting; poll also reports a hang-up or an error unasked.
        pollfd waiting{kept_, POLLIN, 0};
        return kept_ != CURL_SOCKET_BAD && poll(&waiting, 1, 0) > 0;
    }

private:
    CURL* easy_ = nullptr;
    curl_socket_t kept_ = CURL_SOCKET_BAD;
};

// before any handle exists and before a second thread can ask for one
const bool kCurlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;

thread_local Handle threadHandle;

}  // namespace

CURL* ThreadCurlHandle() {
    return kCurlReady ? threadHandle.Get() : nullptr;
}

void DropThreadCurlHandle() {
    threadHandle.Drop();
}

void KeepThreadConnection(curl_socket_t socket) {
    threadHandle.Keep(socket);
}

void DropStaleThreadConnection() {
    if (threadHandle.KeptHasInput()) {
        threadHandle.Drop();
    }
}
