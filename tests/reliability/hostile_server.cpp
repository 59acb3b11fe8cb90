/*
 * Answers HTTP requests on two loopback addresses, mostly in ways that a download client must
 * survive. Each address has an accept thread, and each connection gets a thread of its own that
 * reads one request head, sends the answer its path selects and closes. Flags set by these threads
 * record which host was asked and where the cookie went. A wake pipe stops them all: the
 * destructor writes one byte that nobody reads, so every poll sees it, and the threads can be
 * joined.
 */
#include "reliability/hostile_server.h"

#include <chrono>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "reliability/hostile_pages.h"

// The paths and what each does:
//   /photo/g?kw=bomb...        an album page as a gzip bomb (inflates past the body bound)
//   /photo/g?kw=...            an album page whose albums have the hostile titles
//   /photo/g/bw/picture/list   one picture with a hostile description (tid names the album)
//   /forum/pic/item/..., /pic/ok/...   a small JPEG
//   /pic/big                   a whole JPEG of 2 MiB
//   /pic/slow/...              a JPEG of 400 KiB in 4 KiB pieces, one every 10 ms
//   /pic/paced/...             a JPEG of 64 KiB in 4 KiB pieces, one every 5 ms
//   /pic/bomb                  a picture as a gzip bomb
//   /pic/endless               a picture body that never ends
//   /redirect/loop             a redirect to itself
//   /redirect/https            a redirect to https
//   /redirect/cookie-start     a redirect chain that sets a cookie, then points at 127.0.0.2
//   /pic/no-blank-line         a head that never ends, then the connection closes
//   /pic/huge-head             a head of 8 MiB of tiny header lines before a picture
//   /pic/silent                accepts and never answers
//   /pic/trickle               one byte a second
//   /pic/reset                 a reset in the middle of the body
//   /pic/short                 a Content-Length larger than the body
namespace {

// past the bound of a body held in memory (8 MiB) and of a streamed one without a length (256 MiB)
constexpr std::size_t kBombBytes = std::size_t{272} << 20;
constexpr std::size_t kHugeHeadBytes = std::size_t{8} << 20;
constexpr std::size_t kBigPictureBytes = std::size_t{2} << 20;
// One byte a second makes this about 40 seconds, well past the runner's time-out of 10.
constexpr int kTrickleBytes = 40;
constexpr std::size_t kSlowPieceBytes = 4096;
// At 10 ms for each piece the body takes at least one second.
constexpr int kSlowPieces = 100;
// More than any body sent with it (40, 30,000 and 50,000 bytes), so the client can never have the
// whole picture.
constexpr std::size_t kAnnouncedLength = 100000;

// Each of the lines must bring its own line end; the last one added here is the blank line that
// closes the head. With HTTP/1.0 an answer without a length ends when the connection closes.
std::string Head(std::string_view status, std::string_view lines) {
    return "HTTP/1.0 " + std::string(status) + "\r\n" + std::string(lines) + "\r\n";
}

std::string PictureHead(std::size_t contentLength) {
    return Head("200 OK", "Content-Type: image/jpeg\r\nContent-Length: " +
                              std::to_string(contentLength) + "\r\n");
}

std::string Redirect(std::string_view location, std::string_view extraLines = {}) {
    return Head("302 Found", std::string(extraLines) + "Location: " + std::string(location) +
                                 "\r\nContent-Length: 0\r\n");
}

// Narrows each unit to one byte, which is right only for ASCII, and the URLs built here are ASCII.
std::string Utf8Url(const std::u16string& url) {
    return {url.begin(), url.end()};
}

std::string QueryValue(const std::string& path, const std::string& name) {
    const std::size_t start = path.find(name + "=");
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t value = start + name.size() + 1;
    // For the last parameter find gives npos, and the count is then large enough to reach the end:
    // "tid=3" and "tid=3&x=1" both give "3".
    return path.substr(value, path.find('&', value) - value);
}

int Listen(const char* address, int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one, and getsockname reads it back below. On
    // failure port keeps its value and the result is -1.
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    inet_pton(AF_INET, address, &socketAddress.sin_addr);
    socklen_t length = sizeof socketAddress;
    if (bind(fd, reinterpret_cast<sockaddr*>(&socketAddress), length) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&socketAddress), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(socketAddress.sin_port);
    return fd;
}

}  // namespace

// One accepted connection; every wait also ends when the server stops.
class HostileServer::Connection {
public:
    // Takes over fd and closes it in the destructor, hence no copies. The wake end is shared with
    // the other threads and stays open.
    Connection(int fd, int wake) : fd_(fd), wake_(wake) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(fd_); }

    bool ReadRequest(std::string& request) {
        char buffer[4096];
        // Stops at the blank line after the head. The 10 seconds hold for each wait, not for the
        // whole request.
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!Wait(POLLIN, 10000)) {
                return false;
            }
            const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0) {
                return false;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            if (!Wait(POLLOUT, 30000)) {
                return false;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would
            // end the whole test process. MSG_DONTWAIT keeps a full buffer from blocking here, out
            // of reach of the wake pipe.
            const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
                // Nothing was sent, so the same bytes wait for room again.
                continue;
            }
            if (sent <= 0) {
                return false;
            }
            // send may take only a part; the rest goes out in the next round.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // False when the server stopped during the pause.
    bool Pause(std::chrono::milliseconds pause) {
        // Only the wake pipe is watched, so a result of 0 means that the full time passed. A peer
        // that closes meanwhile is noticed by the next Send.
        pollfd wake{wake_, POLLIN, 0};
        return poll(&wake, 1, static_cast<int>(pause.count())) == 0;
    }

    // An abortive close: the peer sees a reset, not an end of data.
    void Reset() {
        // Switched on with a time of 0, so the close in the destructor drops unsent data and sends
        // the reset. Nothing happens on the wire before that.
        const linger abortive{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }

    void WaitUntilPeerCloses() {
        char buffer[256];
        // Drops whatever the peer sends. There is no time limit; the loop ends when the peer
        // closes, the connection fails or the server stops.
        while (Wait(POLLIN, -1) && recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }

private:
    // False when the time passes, the server stops or the connection fails.
    bool Wait(short events, int timeoutMs) {
        pollfd fds[2] = {{fd_, events, 0}, {wake_, POLLIN, 0}};
        while (true) {
            const int ready = poll(fds, 2, timeoutMs);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // A stop wins even when the connection is ready too. An error or hang-up without the
            // requested event counts as a failure.
            return ready > 0 && fds[1].revents == 0 && (fds[0].revents & events) != 0;
        }
    }

    const int fd_;
    const int wake_;
};

HostileServer::HostileServer() {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) == 0) {
        wakeRead_ = pipeEnds[0];
        wakeWrite_ = pipeEnds[1];
    }
    listener_ = Listen("127.0.0.1", port_);
    otherListener_ = Listen("127.0.0.2", otherPort_);
    // Both listeners and both ports are set before the first thread starts, because a thread
    // serving one host also reads the other host's port for its redirect.
    acceptThread_ = std::thread([this] { AcceptLoop(listener_, false); });
    otherAcceptThread_ = std::thread([this] { AcceptLoop(otherListener_, true); });
}

HostileServer::~HostileServer() {
    stopping_.store(true);
    const char wake = 1;
    // The byte stays in the pipe, so one write wakes every thread, including one that polls only
    // later.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &wake, 1);
    // The accept threads must end first, since they are the ones that add to the list below.
    acceptThread_.join();
    otherAcceptThread_.join();
    // no connection is accepted any more, so the list no longer grows
    for (std::thread& thread : connectionThreads_) {
        thread.join();
    }
    // The descriptors close only after the joins. Closed earlier, their numbers could be reused
    // while a thread still polls them.
    close(listener_);
    close(otherListener_);
    close(wakeRead_);
    close(wakeWrite_);
}

std::u16string HostileServer::BaseUrl() const {
    return Url("");
}

std::u16string HostileServer::Url(std::string_view path) const {
    const std::string url = "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    return std::u16string(url.begin(), url.end());
}

void HostileServer::AcceptLoop(int listener, bool otherHost) {
    // The address could not be opened. The thread ends at once and can still be joined.
    if (listener < 0) {
        return;
    }
    pollfd fds[2] = {{listener, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0 && fds[1].revents == 0) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // A client may be gone again before it is accepted; the next one must still be served.
            continue;
        }
        // Both accept threads add to this list. A finished thread stays in it until the destructor
        // joins it.
        std::lock_guard lock(mutex_);
        connectionThreads_.emplace_back([this, fd, otherHost] { Serve(fd, otherHost); });
    }
}

void HostileServer::Serve(int fd, bool otherHost) {
    // Closes the connection on every way out of this function, which also marks the end of an
    // answer sent without a length.
    Connection connection(fd, wakeRead_);
    std::string request;
    if (!connection.ReadRequest(request)) {
        return;
    }
    if (otherHost) {
        AnswerOtherHost(connection, request);
    } else {
        Answer(connection, request);
    }
}

void HostileServer::AnswerOtherHost(Connection& connection, const std::string& request) {
    otherHostAsked_.store(true);
    // Searches the whole request, so the cookie is found under whatever header it was sent.
    if (request.find("vantrel-secret") != std::string::npos) {
        cookieLeaked_.store(true);
    }
    // The chain of redirects ends with this error, so the client never gets a picture from it.
    connection.Send(Head("404 Not Found", "Content-Type: text/html\r\n") + "<p>not here</p>");
}

void HostileServer::Answer(Connection& connection, const std::string& request) {
    // The path lies between the first two spaces: in "GET /pic/ok/1 HTTP/1.0" it starts at 4. A
    // request without spaces is taken whole and ends in the 404 of AnswerPicture.
    const std::size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    if (path.starts_with("/photo/") || path.starts_with("/forum/")) {
        AnswerForum(connection, path);
    } else if (path.starts_with("/redirect/")) {
        AnswerRedirect(connection, path, request);
    } else {
        AnswerPicture(connection, path);
    }
}

void HostileServer::AnswerForum(Connection& connection, const std::string& path) {
    // The order matters: the page for kw=bomb also matches the general /photo/g? prefix, so it has
    // to be tested before it.
    if (path.starts_with("/photo/g/bw/picture/list")) {
        // A request without tid gives 0, which selects the long description.
        connection.Send(Head("200 OK", "Content-Type: text/html; charset=utf-8\r\n") +
                        hostile_pages::PictureList(std::atoi(QueryValue(path, "tid").c_str())));
    } else if (path.starts_with("/photo/g?kw=bomb")) {
        connection.Send(Head("200 OK", "Content-Type: text/html\r\nContent-Encoding: gzip\r\n") +
                        hostile_pages::GzipBomb(kBombBytes));
    } else if (path.starts_with("/photo/g?")) {
        connection.Send(Head("200 OK", "Content-Type: text/html; charset=utf-8\r\n") +
                        hostile_pages::HostileAlbumPage(Utf8Url(BaseUrl())));
    } else {
        const std::string picture = hostile_pages::SmallPicture();
        // Any other forum path is a picture, such as the album covers.
        connection.Send(PictureHead(picture.size()) + picture);
    }
}

void HostileServer::AnswerRedirect(Connection& connection, const std::string& path,
                                   const std::string& request) {
    if (path == "/redirect/loop") {
        connection.Send(Redirect("/redirect/loop"));
    } else if (path == "/redirect/https") {
        // The port is the one that speaks plain HTTP, so a client that does follow the redirect
        // finds no TLS there.
        connection.Send(Redirect("https://127.0.0.1:" + std::to_string(port_) + "/pic/ok"));
    } else if (path == "/redirect/cookie-start") {
        // The chain runs from cookie-start to cookie-set, then cookie-check, then the other host.
        // The cookie is set and asked back on this host first, so a client without cookies can be
        // told from one that withholds it.
        connection.Send(Redirect("/redirect/cookie-set"));
    } else if (path == "/redirect/cookie-set") {
        connection.Send(
            Redirect("/redirect/cookie-check", "Set-Cookie: vantrel-secret=hostile\r\n"));
    } else if (path == "/redirect/cookie-check") {
        if (request.find("vantrel-secret=hostile") != std::string::npos) {
            cookieReturned_.store(true);
        }
        // Sent whether or not the cookie came back, so the other host is asked in both cases.
        connection.Send(Redirect("http://127.0.0.2:" + std::to_string(otherPort_) + "/pic/other"));
    } else {
        connection.Send(Head("404 Not Found", "Content-Type: text/html\r\n") + "<p>no</p>");
    }
}

void HostileServer::AnswerPicture(Connection& connection, const std::string& path) {
    const std::string picture = hostile_pages::SmallPicture();
    if (path.starts_with("/pic/ok")) {
        connection.Send(PictureHead(picture.size()) + picture);
    } else if (path == "/pic/big") {
        const std::string big = picture + std::string(kBigPictureBytes - picture.size(), '\x55');
        connection.Send(PictureHead(big.size()) + big);
    } else if (path.starts_with("/pic/slow")) {
        const std::string piece(kSlowPieceBytes, '\x55');
        bool open =
            connection.Send(PictureHead(picture.size() + kSlowPieces * piece.size()) + picture);
        for (int i = 0; open && i < kSlowPieces; ++i) {
            open = connection.Pause(std::chrono::milliseconds(10)) && connection.Send(piece);
        }
    } else if (path.starts_with("/pic/paced")) {
        const std::string paced = hostile_pages::PacedPicture();
        bool open = connection.Send(PictureHead(paced.size()));
        // 64 KiB make 16 pieces, so the body takes at least 80 ms. The loop stops early once the
        // client is gone or the server stops.
        for (std::size_t at = 0; open && at < paced.size(); at += kSlowPieceBytes) {
            open = connection.Pause(std::chrono::milliseconds(5)) &&
                   connection.Send(paced.substr(at, kSlowPieceBytes));
        }
    } else if (path == "/pic/bomb") {
        // No length is announced, so the client can't tell the size from the head.
        connection.Send(Head("200 OK", "Content-Type: image/jpeg\r\nContent-Encoding: gzip\r\n") +
                        hostile_pages::GzipBomb(kBombBytes));
    } else if (path == "/pic/endless") {
        const std::string block(std::size_t{1} << 16, '\x55');
        if (connection.Send(Head("200 OK", "Content-Type: image/jpeg\r\n"))) {
            // Ends only when the client closes, takes nothing for 30 seconds, or the server stops.
            while (connection.Send(block)) {
            }
        }
    } else if (path == "/pic/no-blank-line") {
        // The picture follows the last header line directly. Its bytes hold no line ends, so no
        // blank line turns up by chance.
        connection.Send("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                        std::to_string(picture.size()) + "\r\n" + picture);
    } else if (path == "/pic/huge-head") {
        std::string head = "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n";
        while (head.size() < kHugeHeadBytes) {
            // Four bytes a line give roughly two million header lines, which tests a bound on the
            // head rather than on the body.
            head += "a:\r\n";
        }
        connection.Send(head + "\r\n" + picture);
    } else if (path == "/pic/silent") {
        connection.WaitUntilPeerCloses();
    } else if (path == "/pic/trickle") {
        bool open = connection.Send(PictureHead(kAnnouncedLength));
        for (int i = 0; open && i < kTrickleBytes; ++i) {
            open = connection.Pause(std::chrono::seconds(1)) && connection.Send("\x55");
        }
    } else if (path == "/pic/reset") {
        if (connection.Send(PictureHead(kAnnouncedLength) + std::string(30000, '\x55'))) {
            // Gives the client time to read the first part, so that the reset comes in the middle
            // of the body.
            connection.Pause(std::chrono::milliseconds(100));
            connection.Reset();
        }
    } else if (path == "/pic/short") {
        // The connection then closes in the normal way with half of the bytes sent. Only the
        // announced length tells the client that the picture is cut off.
        connection.Send(PictureHead(kAnnouncedLength) + std::string(50000, '\x55'));
    } else {
        connection.Send(Head("404 Not Found", "Content-Type: text/html\r\n") + "<p>no</p>");
    }
}
