#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <sys/socket.h>

#include "net/transfer_failure.h"

// A TCP client socket whose connect, receive and send each give up after their own time-out.
// A connect that fails or times out answers false; a receive or send that times out throws
// RootException; a send to a peer that has gone answers an error, never a signal.
class TimeSocket {
public:
    TimeSocket();
    TimeSocket(const TimeSocket&) = delete;
    TimeSocket& operator=(const TimeSocket&) = delete;
    virtual ~TimeSocket();

    // Milliseconds; zero or less waits without limit.
    void SetConnectTimeout(int milliseconds) { connectTimeoutMs_ = milliseconds; }
    void SetReadTimeout(int milliseconds) { readTimeoutMs_ = milliseconds; }
    void SetWriteTimeout(int milliseconds) { writeTimeoutMs_ = milliseconds; }
    // The same time-out for the connect, every receive and every send.
    void SetTimeouts(int milliseconds);
    int ReadTimeout() const { return readTimeoutMs_; }

    // The next connection, when closed, releases its local port at once (an abortive close)
    // instead of holding it in TIME_WAIT.
    void ResetLocalPort();
    // A fresh TCP socket; an open one is closed first. False when the system refuses one.
    bool Create();
    // Resolves host (a name or an IPv4/IPv6 literal) and tries each address in turn.
    bool Connect(const std::string& host, int port);
    // Why the last Connect failed: the last address's refusal, or the name that did not resolve.
    TransferFailure ConnectFailure() const { return connectFailure_; }

    // All bytes go out unless the peer fails; answers the bytes sent or -1.
    virtual int Send(const char* data, int length, int flags);
    // Bytes received (at most length; data already read ahead comes first), 0 when the peer has
    // closed, negative on error.
    virtual int Receive(char* buffer, int length, int flags);
    // Receive without the copy: data is pointed at the bytes inside the read-ahead, which hold
    // until the next receive or close.
    int ReceiveInPlace(const char*& data, int length, int flags);
    // When the bytes Receive last answered came from the system: the pieces of one read ahead
    // share it, so a transfer's pace is judged without reading the clock for each of them.
    std::chrono::steady_clock::time_point LastArrival() const { return lastArrival_; }
    virtual void Close();

private:
    bool Open(int family);
    // Reads ahead into readBuffer_: the bytes read, 0 when the peer has closed, -1 on error.
    int Fill(int flags);
    // Connects to address over the socket Create made while fresh, else over one of its own.
    bool ConnectOver(const sockaddr* address, socklen_t length, bool& fresh,
                     const std::optional<std::chrono::steady_clock::time_point>& deadline);
    bool ConnectTo(const sockaddr* address, socklen_t length,
                   const std::optional<std::chrono::steady_clock::time_point>& deadline);

    int fd_ = -1;
    int family_ = 0;
    TransferFailure connectFailure_ = TransferFailure::None;
    bool resetLocalPort_ = false;
    bool abortiveClose_ = false;
    int connectTimeoutMs_ = 30000;
    int readTimeoutMs_ = 30000;
    int writeTimeoutMs_ = 30000;
    // made on the first read and never cleared: zeroing it would cost more than a small body
    std::unique_ptr<char[]> readBuffer_;
    std::size_t readStart_ = 0;
    std::size_t readEnd_ = 0;
    std::chrono::steady_clock::time_point lastArrival_{};
};
