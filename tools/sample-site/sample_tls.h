#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace sample_forum {

// How the sample forum speaks: plain HTTP, or HTTPS with a certificate made at start for
// 127.0.0.1 (by an authority made with it, whose certificate a client is told to trust) or read
// from the files given.
struct TlsChoice {
    bool tls = false;
    std::string certificateFile;  // with keyFile: these instead of a made certificate
    std::string keyFile;
};

class ServerMaker {
public:
    explicit ServerMaker(TlsChoice choice);
    ServerMaker(const ServerMaker&) = delete;
    ServerMaker& operator=(const ServerMaker&) = delete;
    ~ServerMaker();

    // Null when the given certificate or key cannot be read.
    std::unique_ptr<httplib::Server> Make() const;
    std::string Scheme() const { return choice_.tls ? "https" : "http"; }
    // The made authority's certificate, written for clients to trust; empty when none was made.
    const std::string& AuthorityFile() const { return authorityFile_; }

private:
    TlsChoice choice_;
    std::string certificatePem_;
    std::string keyPem_;
    std::string authorityFile_;
};

}  // namespace sample_forum
