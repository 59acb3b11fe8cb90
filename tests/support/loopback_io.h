#pragma once

#include <cstddef>

#include <netinet/in.h>

// 127.0.0.1 at port; port 0 lets bind choose one.
sockaddr_in LoopbackAddress(int port = 0);
// A TCP connection to 127.0.0.1 at port, or -1 when nothing accepts there.
int ConnectLoopback(int port);
// Sends every byte unless the peer goes first; never raises SIGPIPE.
bool SendAll(int fd, const char* data, std::size_t size);
