#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A loopback HTTP server that misbehaves on purpose, one way per path (see hostile_server.cpp for
// the paths). It listens on 127.0.0.1 and, as "another host", on 127.0.0.2, both on ephemeral
// ports. The destructor stops it: it ends every trickle, endless body and silent connection.
class HostileServer {
public:
    HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;
    ~HostileServer();

    // "http://127.0.0.1:<port>": the forum site, the image host and every hostile path.
    std::u16string BaseUrl() const;
    std::u16string Url(std::string_view path) const;
    // Whether the cookie that a redirect hop set came back on the next hop to the same server, and
    // whether it went to the other host that the chain then pointed at.
    bool CookieReturnedToSameHost() const { return cookieReturned_.load(); }
    bool CookieSentToOtherHost() const { return cookieLeaked_.load(); }
    bool OtherHostAsked() const { return otherHostAsked_.load(); }

private:
    class Connection;

    void AcceptLoop(int listener, bool otherHost);
    void Serve(int fd, bool otherHost);
    void Answer(Connection& connection, const std::string& request);
    void AnswerForum(Connection& connection, const std::string& path);
    void AnswerRedirect(Connection& connection, const std::string& path,
                        const std::string& request);
    void AnswerPicture(Connection& connection, const std::string& path);
    void AnswerOtherHost(Connection& connection, const std::string& request);

    int listener_ = -1;
    int otherListener_ = -1;
    int port_ = 0;
    int otherPort_ = 0;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cookieReturned_{false};
    std::atomic<bool> cookieLeaked_{false};
    std::atomic<bool> otherHostAsked_{false};
    std::thread acceptThread_;
    std::thread otherAcceptThread_;
    std::mutex mutex_;
    std::vector<std::thread> connectionThreads_;
};
