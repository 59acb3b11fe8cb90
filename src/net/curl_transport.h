#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>
#include <openssl/ssl.h>

#include "net/body_decoder.h"
#include "net/body_sink.h"
#include "net/download_status.h"
#include "net/receive_buffer.h"
#include "net/response_head_parser.h"
#include "net/transfer_failure.h"

// How a libcurl exchange reaches its host.
struct CurlRoute {
    std::string proxyUrl;  // empty: the http_proxy family of variables
    std::string caCertFile;
    bool reuseConnections = false;
};

// Exchanges over libcurl for what the described client does not do: HTTPS with the system's
// certificates (never unchecked), HTTP and SOCKS5 proxies, HTTP/1.1 connections kept by the
// calling thread. It keeps the described client's guarantees: progress and the stop check for
// every block of at most 1,024 bytes, the same body bounds, the slow-trickle rule, gzip and
// deflate bodies decoded by the same rules, the body streamed into a sink. The cookies servers set
// go back to them, along redirects and in later exchanges of the same transport, as a browser's
// would. Used by one thread at a time; nothing thrown escapes.
class CurlTransport {
public:
    CurlTransport() = default;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;
    ~CurlTransport() = default;

    // Milliseconds; zero or less waits without limit. The read time-out sets the slow-trickle
    // rule: at least HttpClient::kMinBytesPerReadTimeout bytes within each.
    void SetTimeouts(int connectMs, int readMs);
    void SetStatus(IDownloadStatus* status) { status_ = status; }
    void SetBodySink(IBodySink* sink) { sink_ = sink; }
    void SetRequestHeader(const std::u16string& name, const std::u16string& value);

    // 0 on success, -1 on failure; redirects followed within HttpClient::kMaxRedirects when
    // followLocation is true.
    int Get(const std::u16string& url, bool followLocation, const CurlRoute& route);

    std::string FindHeader(std::string_view name) const;
    std::vector<std::string> FindAllHeaders(std::string_view name) const;
    const HeaderList& ResponseHeaders() const { return responseHeaders_; }
    std::string_view Body() const { return body_.View(); }
    bool BodyIsComplete() const { return complete_; }
    bool HeadArrived() const { return headArrived_; }
    // The last answer's status code; 0 when none arrived.
    int StatusCode() const { return statusCode_; }
    // Why the last Get failed; None after a whole answer, whatever its status, and after a stop.
    const FailureReason& Failure() const { return failure_; }

private:
    void Reset();
    // False when an option cannot be set: the exchange then fails before sending anything.
    bool Prepare(CURL* easy, const std::string& url, bool followLocation, const CurlRoute& route);
    void Finish(CURL* easy, CURLcode code, const CurlRoute& route);
    // The connection a transfer leaves open, and whether its TLS layer holds bytes beyond the
    // answer.
    struct LeftConnection {
        curl_socket_t socket = CURL_SOCKET_BAD;
        bool tlsHoldsMore = false;
    };
    static LeftConnection ConnectionLeft(CURL* easy);
    // Keeps the thread's connection for its next transfer, unless bytes beyond this answer
    // already wait on it.
    static void KeepUnlessLeftovers(const LeftConnection& left);

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static CURLcode OnTlsContext(CURL* easy, void* context, void* self);
    // The certificates of file are trusted as well as the system's.
    static bool TrustBesideTheSystem(CURL* easy, const std::string& file);
    static void OnTlsMessage(int written, int version, int type, const void* data, std::size_t size,
                             SSL* tls, void* self);
    static bool OverTls(CURL* easy);
    // The thread's handle is shared by every transport of the thread: each brings its own cookies
    // to an exchange and takes them back after it.
    bool LendCookies(CURL* easy) const;
    void TakeCookiesBack(CURL* easy);
    // The body has no length of its own: only the connection's end ends it.
    bool EndsAtClose() const;
    bool TakeHeaderLine(std::string_view line);
    bool BeginBody();
    std::size_t BodyBound() const;
    bool TakeBody(std::string_view bytes);

    std::map<std::u16string, std::u16string> requestHeaders_;
    IDownloadStatus* status_ = nullptr;
    IBodySink* sink_ = nullptr;
    int connectTimeoutMs_ = 30000;
    int readTimeoutMs_ = 30000;

    HeaderList responseHeaders_;
    ReceiveBuffer body_;
    BodyDecoder decoder_;
    int statusCode_ = 0;
    int announcedLength_ = 0;
    bool headArrived_ = false;
    bool bodyBegun_ = false;
    bool complete_ = false;
    bool stopped_ = false;
    bool tooLarge_ = false;
    bool sinkRefused_ = false;
    bool undecodable_ = false;
    FailureReason failure_;
    // in libcurl's own line format, as it lists them
    std::vector<std::string> cookies_;
    char errorText_[CURL_ERROR_SIZE] = {};
};
