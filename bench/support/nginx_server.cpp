/*
 * Runs nginx as a child process for as long as the object lives. Each start attempt picks unused
 * ports, writes a configuration for them, forks, and polls until every port takes a connection or
 * the child has exited. pid_ carries the state: positive while there is a child to stop and reap,
 * -1 once it has been reaped. The ports all serve the same root, and callers can step through them
 * to get a fresh address.
 */
#include "support/nginx_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "support/loopback_io.h"

namespace {

constexpr int kStartAttempts = 5;
constexpr auto kStartTimeout = std::chrono::seconds(10);

// Ports the system has just handed out, all held at once so none comes twice, then given back;
// nginx binds them a moment later, and a clash with another program only costs another attempt.
std::vector<int> UnusedPorts(int count) {
    std::vector<int> ports;
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = LoopbackAddress(0);
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("choosing a port for nginx");
            std::exit(1);
        }
        sockets.push_back(fd);
        ports.push_back(ntohs(address.sin_port));
    }
    for (int fd : sockets) {
        close(fd);
    }
    return ports;
}

// Tests only that a TCP connection is taken; nothing is sent, so it works alike with and without
// TLS.
bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(port);
    const bool connected =
        fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return connected;
}

void WriteConfig(const std::filesystem::path& file, const std::filesystem::path& root,
                 const std::filesystem::path& work, const std::vector<int>& ports,
                 const NginxServer::Options& options) {
    const bool tls = !options.certificateFile.empty();
    const std::string w = work.string();
    std::ofstream out(file, std::ios::trunc);
    // Without "daemon off" nginx would fork away and the process started here would exit at once,
    // which TryStart takes for a failed start. In the foreground, pid_ is the master process that
    // Stop signals.
    out << "daemon off;\n"
           "master_process on;\n"
           "worker_processes 4;\n"
           "pid "
        << w << "/nginx.pid;\n"
        << "error_log " << w << "/error.log warn;\n"
        << "events { worker_connections 4096; }\n"
           "http {\n"
           "  access_log off;\n"
           "  types { image/jpeg jpg; }\n"
           "  default_type application/octet-stream;\n"
           "  sendfile on;\n"
           "  tcp_nopush on;\n"
        << (options.keepAlive ? "  keepalive_timeout 60;\n  keepalive_requests 1000000;\n"
                              : "  keepalive_timeout 0;\n")
        << "  client_body_temp_path " << w << "/client_body;\n"
        << "  proxy_temp_path " << w << "/proxy;\n"
        << "  fastcgi_temp_path " << w << "/fastcgi;\n"
        << "  uwsgi_temp_path " << w << "/uwsgi;\n"
        << "  scgi_temp_path " << w << "/scgi;\n"
        << "  server {\n";
    // All ports belong to one server block, so the same path gives the same file on each.
    for (int port : ports) {
        out << "    listen 127.0.0.1:" << port << (tls ? " ssl" : "") << " backlog=4096;\n";
    }
    if (tls) {
        out << "    ssl_protocols TLSv1.3;\n"
            << "    ssl_certificate " << options.certificateFile << ";\n"
            << "    ssl_certificate_key " << options.keyFile << ";\n";
    }
    out << "    root " << root.string() << ";\n"
        << "  }\n"
           "}\n";
}

}  // namespace

NginxServer::NginxServer(const std::filesystem::path& root, const std::filesystem::path& workFolder,
                         int portCount)
    : NginxServer(root, workFolder, portCount, Options{}) {}

// Returns only with a server that accepts on all its ports; after the last failed attempt it ends
// the process, so callers need no check.
NginxServer::NginxServer(const std::filesystem::path& root, const std::filesystem::path& workFolder,
                         int portCount, Options options)
    : options_(std::move(options)) {
    // Must exist before the configuration is written into it and nginx opens its log there.
    std::filesystem::create_directories(workFolder);
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (TryStart(root, workFolder, portCount)) {
            return;
        }
    }
    std::fprintf(stderr, "nginx did not start; see %s/error.log\n", workFolder.c_str());
    std::exit(1);
}

NginxServer::~NginxServer() {
    Stop();
}

std::string NginxServer::BaseUrl(int index) const {
    return (options_.certificateFile.empty() ? "http" : "https") + std::string("://127.0.0.1:") +
           std::to_string(ports_.at(static_cast<std::size_t>(index)));
}

std::string NginxServer::NextBaseUrl() {
    // Goes round the ports in turn: with 16 of them, the 17th call gives the first call's address
    // again.
    const std::size_t index = next_++ % ports_.size();
    return BaseUrl(static_cast<int>(index));
}

bool NginxServer::TryStart(const std::filesystem::path& root,
                           const std::filesystem::path& workFolder, int portCount) {
    // Chosen anew for each attempt, so a port lost to another program is not tried twice on
    // purpose.
    ports_ = UnusedPorts(portCount);
    const std::filesystem::path config = workFolder / "nginx.conf";
    WriteConfig(config, root, workFolder, ports_, options_);
    // These strings are built before the fork, so the child has nothing to allocate before exec.
    const std::string prefix = workFolder.string() + "/";
    const std::string errorLog = workFolder.string() + "/error.log";
    const std::string configText = config.string();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid_ == 0) {
        // a bench that dies takes its server with it
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If it died between fork and
        // prctl, the child already has another parent and leaves here.
        if (getppid() != parent) {
            _exit(1);
        }
        // execlp returns only on failure, so the second name, looked up in PATH, is tried when the
        // fixed path cannot be run.
        for (const char* binary : {"/usr/sbin/nginx", "nginx"}) {
            execlp(binary, binary, "-q", "-p", prefix.c_str(), "-e", errorLog.c_str(), "-c",
                   configText.c_str(), static_cast<char*>(nullptr));
        }
        // _exit skips the exit handlers and stdio buffers copied from the bench. The parent sees
        // the child gone and counts the attempt as failed.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // The child has ended by itself, for instance because a port was taken, and is reaped by
        // this call. Clearing pid_ keeps Stop from signalling a number that may belong to another
        // process by then.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (std::all_of(ports_.begin(), ports_.end(), Accepts)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Timed out with the child still running: it has to go before the next attempt overwrites
    // pid_.
    Stop();
    return false;
}

void NginxServer::Stop() {
    // Besides making a second call harmless, this keeps -1 from kill, which would signal every
    // process the user may signal.
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    // Blocks until nginx has exited, so its master no longer uses the work folder when the
    // destructor returns.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}
