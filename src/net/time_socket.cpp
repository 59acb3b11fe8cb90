/*
 * Runs a non-blocking TCP socket behind calls that look blocking: each system call is tried first,
 * and only when it cannot finish does the code poll, up to a deadline fixed when the operation
 * began. Connect walks the host's addresses and records why an attempt failed; it uses the socket
 * made by Create if there is one and opens others as needed. Receives are served from a read-ahead
 * buffer that is refilled only once it is empty. That buffer belongs to the current connection, so
 * closing the socket also forgets what is left in it.
 */
#include "net/time_socket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/root_exception.h"

namespace {

using Clock = std::chrono::steady_clock;

// Callers receive in small pieces; reading ahead saves a system call for each of them.
constexpr std::size_t kReadAhead = std::size_t{64} * 1024;

// A time-out of zero or less waits without limit.
std::optional<Clock::time_point> DeadlineAfter(int timeoutMs) {
    if (timeoutMs <= 0) {
        return std::nullopt;
    }
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Speaks poll's terms: -1 waits without limit, and 0, for a deadline already passed, looks once
// and returns.
int RemainingMs(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Polls until the socket is ready or the deadline passes, retrying when a signal interrupts: the
// events that came, 0 at the deadline, POLLERR when poll itself fails (the next socket call
// reports why).
short WaitUntil(int fd, short events, const std::optional<Clock::time_point>& deadline) {
    // The time left is worked out anew on each pass, so signals cannot stretch the wait: of 1000
    // ms, an interruption after 400 leaves about 600 for the next poll.
    while (true) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, RemainingMs(deadline));
        if (ready > 0) {
            return entry.revents;
        }
        if (ready == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return POLLERR;
        }
    }
}

// The one address getaddrinfo would answer for an IPv4 or IPv6 literal, without the resolver.
// False for anything else, a scoped IPv6 address or an old IPv4 form included.
bool NumericAddress(const std::string& host, int port, sockaddr_storage& address,
                    socklen_t& length) {
    // Zeroed first, so that the fields not set below, such as the IPv6 scope, are 0.
    address = {};
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        // Connect comes here only with a port from 1 to 65535, so the narrowing loses nothing.
        v4.sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof v4;
        return true;
    }
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof v6;
        return true;
    }
    return false;
}

TransferFailure ConnectErrorKind(int error) {
    switch (error) {
        case ECONNREFUSED:
            return TransferFailure::Refused;
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
        case EHOSTDOWN:
        case EADDRNOTAVAIL:
            return TransferFailure::Unreachable;
        case ETIMEDOUT:
            return TransferFailure::TimedOut;
        default:
            return TransferFailure::Other;
    }
}

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

}  // namespace

TimeSocket::TimeSocket() = default;

TimeSocket::~TimeSocket() {
    // The derived part is already gone in a destructor; the qualified name makes plain that this
    // class's Close runs.
    TimeSocket::Close();
}

void TimeSocket::SetTimeouts(int milliseconds) {
    SetConnectTimeout(milliseconds);
    SetReadTimeout(milliseconds);
    SetWriteTimeout(milliseconds);
}

void TimeSocket::ResetLocalPort() {
    resetLocalPort_ = true;
}

bool TimeSocket::Create() {
    // The request is used up here and holds for every socket opened until the next Create,
    // including those Connect opens for further addresses.
    abortiveClose_ = resetLocalPort_;
    resetLocalPort_ = false;
    return Open(AF_INET);
}

bool TimeSocket::Open(int family) {
    Close();
    // Non-blocking, because a blocking call would ignore the deadlines; close-on-exec, so that a
    // program started by this process does not inherit the connection.
    fd_ = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    family_ = family;
    if (abortiveClose_) {
        // Lingering switched on with 0 seconds makes close reset the connection and drop unsent
        // data, which skips TIME_WAIT.
        const linger abortive{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    return true;
}

bool TimeSocket::Connect(const std::string& host, int port) {
    // An address that fails before another succeeds leaves its reason here, so the value has a
    // meaning only after Connect answered false.
    connectFailure_ = TransferFailure::None;
    // One deadline for the whole call, not one for each address: with 30000 ms, a first address
    // that takes 20 seconds to fail leaves the rest about 10.
    const auto deadline = DeadlineAfter(connectTimeoutMs_);
    bool fresh = fd_ >= 0;
    sockaddr_storage numeric;
    socklen_t numericLength = 0;
    if (port > 0 && port <= 65535 && NumericAddress(host, port, numeric, numericLength)) {
        if (ConnectOver(reinterpret_cast<const sockaddr*>(&numeric), numericLength, fresh,
                        deadline)) {
            return true;
        }
        Close();
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service name has to be looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        connectFailure_ = TransferFailure::UnknownHost;
        return false;
    }
    // Owns the list from here on, so each return below frees it.
    std::unique_ptr<addrinfo, AddressListDeleter> list(found);
    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
        if (ConnectOver(address->ai_addr, address->ai_addrlen, fresh, deadline)) {
            return true;
        }
    }
    // Without this the failed socket would count as fresh in the next Connect.
    Close();
    return false;
}

bool TimeSocket::ConnectOver(const sockaddr* address, socklen_t length, bool& fresh,
                             const std::optional<Clock::time_point>& deadline) {
    // the socket Create made serves the first address of its family; any other needs its own
    if ((!fresh || family_ != address->sa_family) && !Open(address->sa_family)) {
        connectFailure_ = TransferFailure::Other;
        return false;
    }
    // Cleared before the attempt because a socket's state is unspecified after a failed connect;
    // the next address then gets a new one, even in the same family.
    fresh = false;
    return ConnectTo(address, length, deadline);
}

bool TimeSocket::ConnectTo(const sockaddr* address, socklen_t length,
                           const std::optional<Clock::time_point>& deadline) {
    if (connect(fd_, address, length) == 0) {
        return true;
    }
    // An interrupted connect goes on in the background just like one in progress, and calling it
    // again would not restart it, so both wait for the outcome below.
    if (errno != EINPROGRESS && errno != EINTR) {
        connectFailure_ = ConnectErrorKind(errno);
        return false;
    }
    const short events = WaitUntil(fd_, POLLOUT, deadline);
    if (events == 0) {
        connectFailure_ = TransferFailure::TimedOut;
        return false;
    }
    // writable without an error or a hang-up only once the handshake is done: nothing to ask
    if ((events & POLLOUT) != 0 && (events & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
        return true;
    }
    // SO_ERROR holds the result of the background connect, where 0 means it succeeded; reading it
    // also clears it.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        error = errno;
    }
    if (error != 0) {
        connectFailure_ = ConnectErrorKind(error);
    }
    return error == 0;
}

int TimeSocket::Send(const char* data, int length, int flags) {
    // Covers the whole call: a peer that takes a few bytes at a time does not gain a new time-out
    // with each of them.
    const auto deadline = DeadlineAfter(writeTimeoutMs_);
    int sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL: a peer that has gone answers EPIPE instead of ending the process
        const ssize_t n =
            send(fd_, data + sent, static_cast<std::size_t>(length - sent), flags | MSG_NOSIGNAL);
        if (n >= 0) {
            // The system may take only part: if 60000 of 100000 bytes went out, the next send
            // starts at data + 60000 with 40000 left.
            sent += static_cast<int>(n);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Any event, an error included, leads back to send, which then reports the cause
            // through errno.
            if (WaitUntil(fd_, POLLOUT, deadline) == 0) {
                throw RootException(u"The connection timed out while sending.");
            }
        } else if (errno != EINTR) {
            // Answered even when some bytes have gone out, so the caller cannot resume from a
            // count.
            return -1;
        }
    }
    return sent;
}

int TimeSocket::Receive(char* buffer, int length, int flags) {
    const char* data = nullptr;
    const int taken = ReceiveInPlace(data, length, flags);
    // At 0 or below data is still null, so there is nothing to copy.
    if (taken > 0) {
        std::memcpy(buffer, data, static_cast<std::size_t>(taken));
    }
    return taken;
}

int TimeSocket::ReceiveInPlace(const char*& data, int length, int flags) {
    // Fill writes from the start of the buffer, so it may run only when all earlier bytes have
    // been handed out. Calling it sooner would overwrite them.
    if (readStart_ == readEnd_) {
        const int filled = Fill(flags);
        if (filled <= 0) {
            return filled;
        }
    }
    // With 10000 bytes read ahead, calls for 4096 get 4096, 4096 and 1808, and the one after that
    // fills again. length must be above 0: a length of 0 would answer 0, the same as a closed
    // peer.
    const std::size_t take = std::min(static_cast<std::size_t>(length), readEnd_ - readStart_);
    data = readBuffer_.get() + readStart_;
    readStart_ += take;
    return static_cast<int>(take);
}

int TimeSocket::Fill(int flags) {
    // One clock reading serves both the deadline and, when data is already there, the arrival
    // time.
    const Clock::time_point start = Clock::now();
    const std::optional<Clock::time_point> deadline =
        readTimeoutMs_ > 0 ? std::optional(start + std::chrono::milliseconds(readTimeoutMs_))
                           : std::nullopt;
    if (!readBuffer_) {
        // Left uninitialised; only bytes between readStart_ and readEnd_, which recv has written,
        // are handed out.
        readBuffer_ = std::make_unique_for_overwrite<char[]>(kReadAhead);
    }
    bool waited = false;
    while (true) {
        const ssize_t n = recv(fd_, readBuffer_.get(), kReadAhead, flags);
        if (n >= 0) {
            readStart_ = 0;
            readEnd_ = static_cast<std::size_t>(n);
            // After a wait the start is too old to stand for the arrival, so the clock is read
            // again.
            lastArrival_ = waited ? Clock::now() : start;
            return static_cast<int>(n);
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waited = true;
            if (WaitUntil(fd_, POLLIN, deadline) == 0) {
                throw RootException(u"The connection timed out while receiving.");
            }
        } else if (errno != EINTR) {
            return -1;
        }
    }
}

void TimeSocket::Close() {
    // Forgotten even when no socket is open; otherwise bytes of the old connection would be
    // answered as the next one's.
    readStart_ = 0;
    readEnd_ = 0;
    if (fd_ >= 0) {
        close(fd_);
        // Makes a second Close, such as the destructor's, do nothing instead of closing a number
        // that may by then belong to something else.
        fd_ = -1;
    }
}
