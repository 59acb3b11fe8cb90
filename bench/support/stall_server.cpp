/*
 * Opens a loopback listener whose port is read back from the socket, and ends the process with
 * status 1 if any step of that fails.
 */
#include "support/stall_server.h"

#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_io.h"

namespace {

constexpr int kBacklog = 64;

}  // namespace

StallServer::StallServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress();
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, kBacklog) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("stall server");
        std::exit(1);
    }
    port_ = ntohs(address.sin_port);
}

StallServer::~StallServer() {
    Close();
}

std::string StallServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void StallServer::Close() {
    // The -1 left by the first call makes a later one do nothing, so the destructor cannot close a
    // reused descriptor number.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}
