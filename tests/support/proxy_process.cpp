/*
 * Runs a proxy server as a child process owned by one object. The constructor picks a port, writes
 * the configuration, spawns the server and polls until the port accepts a connection or the child
 * ends, and may start over with another port. A positive pid_ stands for a child still to be
 * reaped, which is what Stop goes by. A start that fails leaves its reason in error_.
 */
#include "support/proxy_process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/closed_port.h"
#include "support/loopback_io.h"
#include "support/wait_until.h"

extern char** environ;

namespace {

// Counts for each attempt, so five servers that run but never listen would hold the constructor
// for about 150 seconds.
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr int kStartAttempts = 5;

bool Listens(int port) {
    const int fd = ConnectLoopback(port);
    if (fd >= 0) {
        close(fd);
    }
    return fd >= 0;
}

std::string HttpProxyConfig(int port, bool login) {
    std::string config = "Port " + std::to_string(port) +
                         "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nMaxClients 64\n"
                         "LogLevel Critical\n";
    return login ? config + "BasicAuth vantrel secret\n" : config;
}

std::string SocksProxyConfig(int port) {
    return "logoutput: stderr\ninternal: 127.0.0.1 port = " + std::to_string(port) +
           "\nexternal: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n"
           "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
           "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
}

}  // namespace

ProxyProcess::ProxyProcess(Kind kind) : kind_(kind) {
    // a port released a moment before may be taken by then: the proxy then ends, and another
    // port is tried
    for (int attempt = 0; attempt < kStartAttempts && !listening_; ++attempt) {
        port_ = ClosedPort();
        const std::string config = (folder_.Path() / "proxy.conf").string();
        // The temporary stream is closed at the end of this statement, so the configuration is on
        // file before the server is started to read it.
        std::ofstream(config, std::ios::trunc)
            << (kind == Kind::Socks5 ? SocksProxyConfig(port_)
                                     : HttpProxyConfig(port_, kind == Kind::HttpWithLogin));
        // in the foreground, so the pid is the server's own; one dante process keeps the stop quick
        const char* const http[] = {"/usr/bin/tinyproxy", "-d", "-c", config.c_str(), nullptr};
        const char* const socks[] = {"/usr/sbin/danted", "-f", config.c_str(), "-N", "1", nullptr};
        // A program that cannot be started would fail on another port too, so the loop is left at
        // once, with the text from Spawn kept in error_.
        if (!Spawn(kind == Kind::Socks5 ? socks : http)) {
            return;
        }
        bool ended = false;
        listening_ = WaitUntil(
                         [this, &ended] {
                             int status = 0;
                             // The child is checked before the port: once it has ended, whatever
                             // answers there is another process. An ended child also stops the
                             // wait, hence the !ended after it.
                             ended = waitpid(pid_, &status, WNOHANG) == pid_;
                             return ended || Listens(port_);
                         },
                         kStartTimeout) &&
                     !ended;
        // The poll has already reaped this child, so its id is dropped without a signal, as the
        // system may reuse it.
        if (ended) {
            pid_ = -1;
        } else if (!listening_) {
            Stop();
        }
    }
    if (!listening_) {
        error_ = "the proxy did not listen; see " + (folder_.Path() / "proxy.log").string();
    }
}

ProxyProcess::~ProxyProcess() {
    Stop();
}

// Does nothing without a child, so the destructor can follow a failed start. Otherwise it blocks
// until the child has ended.
void ProxyProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

std::string ProxyProcess::Url() const {
    return std::string(kind_ == Kind::Socks5 ? "socks5://" : "http://") +
           "127.0.0.1:" + std::to_string(port_);
}

bool ProxyProcess::Spawn(const char* const argv[]) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // O_TRUNC leaves only the latest attempt's messages in proxy.log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                     (folder_.Path() / "proxy.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns the error number instead of setting errno, and does not search PATH, so
    // argv[0] has to be a path.
    const int failed =
        posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        error_ = std::string("cannot start ") + argv[0] + ": " + std::strerror(failed) +
                 " (scripts/install-deps installs it)";
        return false;
    }
    return true;
}
