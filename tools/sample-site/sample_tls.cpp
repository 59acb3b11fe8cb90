/*
 * Creates the sample site's servers, either plain HTTP or HTTPS with given files or a certificate
 * made at start. The constructor does the costly part once: it has a LoopbackAuthority issue a
 * certificate and writes the authority's own certificate to a temporary file. Each Make call then
 * builds a new server from that stored state, and the destructor deletes the file, so the maker
 * has to live as long as clients need to read it.
 */
#include "sample_tls.h"

#include <cstdio>
#include <cstdlib>

#include <httplib.h>
#include <openssl/pem.h>
#include <unistd.h>

#include "loopback_authority.h"

namespace sample_forum {

namespace {

std::string WrittenAuthority(const std::string& pem) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/vantrel-sample-site-authority-XXXXXX";
    // mkstemp replaces the X's in place, so path holds the real file name from here on.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    const bool written = write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
    close(fd);
    // A partly written certificate is of no use to a client, so the file is removed and the empty
    // path reports that there is none.
    if (!written) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

}  // namespace

ServerMaker::ServerMaker(TlsChoice choice) : choice_(std::move(choice)) {
    if (!choice_.tls || !choice_.certificateFile.empty()) {
        return;
    }
    // The authority and its signing keys last only for this constructor; the issued pair and the
    // root's PEM text are all that is kept.
    const LoopbackAuthority authority;
    const LoopbackAuthority::Certificate made = authority.Issue(LoopbackAuthority::Leaf::Good);
    certificatePem_ = made.certificatePem;
    keyPem_ = made.keyPem;
    authorityFile_ = WrittenAuthority(authority.RootPem());
}

ServerMaker::~ServerMaker() {
    if (!authorityFile_.empty()) {
        unlink(authorityFile_.c_str());
    }
}

std::unique_ptr<httplib::Server> ServerMaker::Make() const {
    if (!choice_.tls) {
        return std::make_unique<httplib::Server>();
    }
    std::unique_ptr<httplib::SSLServer> server;
    if (!choice_.certificateFile.empty()) {
        server = std::make_unique<httplib::SSLServer>(choice_.certificateFile.c_str(),
                                                      choice_.keyFile.c_str());
    } else {
        BIO* certificateBio =
            BIO_new_mem_buf(certificatePem_.data(), static_cast<int>(certificatePem_.size()));
        BIO* keyBio = BIO_new_mem_buf(keyPem_.data(), static_cast<int>(keyPem_.size()));
        X509* certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        // Either pointer is null when its PEM text cannot be parsed; server then stays null and
        // the check below reports it.
        if (certificate != nullptr && key != nullptr) {
            server = std::make_unique<httplib::SSLServer>(certificate, key);
        }
        // The server's TLS context holds its own references, so these are released on both paths,
        // and the OpenSSL free functions accept null.
        X509_free(certificate);
        EVP_PKEY_free(key);
        BIO_free(certificateBio);
        BIO_free(keyBio);
    }
    // The SSLServer constructor does not throw on unusable files; is_valid is how it tells.
    if (server == nullptr || !server->is_valid()) {
        return nullptr;
    }
    return server;
}

}  // namespace sample_forum
