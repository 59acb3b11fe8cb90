#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

// nginx serving the files under a root folder on 127.0.0.1, on ports of its own, from a
// configuration written into a work folder. Runs that open tens of thousands of connections take
// a port each: the server's closed connections then never meet a later run's new ones. Started by
// the constructor (the process exits with a message when nginx cannot be started) and stopped by
// the destructor; nginx also stops when the bench dies.
class NginxServer {
public:
    // Beyond the plain server: connections kept between requests, and TLS 1.3 alone with the
    // given certificate and key files.
    struct Options {
        bool keepAlive = false;
        std::string certificateFile;
        std::string keyFile;
    };

    NginxServer(const std::filesystem::path& root, const std::filesystem::path& workFolder,
                int portCount = 1);
    NginxServer(const std::filesystem::path& root, const std::filesystem::path& workFolder,
                int portCount, Options options);
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;
    ~NginxServer();

    // "http://127.0.0.1:<port>" ("https" with TLS), as the site's base URLs are written; index
    // below portCount.
    std::string BaseUrl(int index = 0) const;
    int Port(int index = 0) const { return ports_.at(static_cast<std::size_t>(index)); }
    // The next port's base URL, round the ports.
    std::string NextBaseUrl();

private:
    bool TryStart(const std::filesystem::path& root, const std::filesystem::path& workFolder,
                  int portCount);
    void Stop();

    Options options_;
    pid_t pid_ = -1;
    std::vector<int> ports_;
    std::size_t next_ = 0;
};
