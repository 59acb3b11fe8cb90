#pragma once

#include <curl/curl.h>

// The calling thread's libcurl handle: its connections and TLS sessions stay open between the
// thread's transfers, so a worker keeps its connection to a host from picture to picture. Every
// option is back at its default when a transfer takes it. Null when libcurl cannot start (out
// of memory): that transfer fails, and a later one asks again.
CURL* ThreadCurlHandle();
// Closes the thread's connections: a connection that may hold bytes of another answer is never
// used again.
void DropThreadCurlHandle();
// Remembers the connection the thread's last transfer left open for the next one.
void KeepThreadConnection(curl_socket_t socket);
// Before a transfer that may reuse it: bytes that came on the kept connection while it was idle
// belong to no request, so its connections are closed rather than read as this one's answer.
void DropStaleThreadConnection();
