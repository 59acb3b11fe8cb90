#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "net/body_decoder.h"
#include "net/body_sink.h"
#include "net/cookie_jar.h"
#include "net/download_status.h"
#include "net/receive_buffer.h"
#include "net/response_head_parser.h"
#include "net/time_socket.h"
#include "net/transfer_failure.h"

struct HttpAddress;

// HTTP/1.0 client: one GET per fresh connection, read until the server closes, a gzip or
// deflate body inflated, Location redirects followed on request. Not copied; used by one thread
// at a time.
class HttpClient {
public:
    // A body held in memory (a page, a cover) past this size, as received or as inflated, fails
    // the exchange; real pages are well under 1 MiB.
    static constexpr std::size_t kMaxPageBytes = std::size_t{8} << 20;
    // A body handed to a sink may reach its announced length, or this size when that is smaller
    // or missing, as received and as inflated; past that the exchange fails.
    static constexpr std::size_t kMaxUnannouncedBodyBytes = std::size_t{256} << 20;
    // A response head still without its blank line past this size fails the exchange.
    static constexpr std::size_t kMaxHeadBytes = std::size_t{64} << 10;
    // A transfer must bring at least this many bytes within every read time-out, so a server
    // trickling a byte at a time cannot hold a worker for ever.
    static constexpr std::size_t kMinBytesPerReadTimeout = 1024;
    // Location hops one Get follows before it fails.
    static constexpr int kMaxRedirects = 20;

    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    virtual ~HttpClient() = default;

    // Callers set the three time-outs here before the first request.
    TimeSocket& Socket() { return socket_; }
    void SetStatus(IDownloadStatus* status) { status_ = status; }
    // Later bodies go to sink as they arrive, decoded, instead of being held for Body(), which
    // then holds only data that came without a head. Not owned; null holds bodies again.
    void SetBodySink(IBodySink* sink) { sink_ = sink; }
    // Creates or replaces an extra request header line sent with every later request.
    void SetRequestHeader(const std::u16string& name, const std::u16string& value);

    // 0 on success, -1 on failure. The status code is not acted upon: callers judge Body() and
    // the headers. An address may carry a port ("http://host:8080/x"); without one, port 80.
    int Get(const std::u16string& url, bool resetLocalPort, bool followLocation);

    // The value of the first header of the last response whose name matches ignoring ASCII
    // case; empty when there is none.
    std::string FindHeader(std::string_view name) const;
    // The values of every header of the last response whose name matches exactly, in order.
    std::vector<std::string> FindAllHeaders(std::string_view name) const;

    const HeaderList& ResponseHeaders() const { return responseHeaders_; }
    // The last response's body, decoded; all that arrived when no head did.
    std::string_view Body() const;
    // Whether the last body arrived whole: no time-out or send failure cut it, and it reached the
    // response's Content-Length. An encoded body is judged by its inflation, so it counts here.
    bool BodyIsComplete() const;
    // Whether the last response's head arrived whole: false after a refused or reset
    // connection, a time-out before the head, or data without a blank line.
    bool HeadArrived() const { return headParser_.HeadFound(); }
    // The last response's status code, from its status line; 0 when no head arrived or its line
    // carries none.
    int StatusCode() const { return headParser_.StatusCode(); }
    // Why the last Get did not bring a whole answer: set whenever it answered -1 or the head or
    // the body fell short, whatever the described result; None after a whole answer, whatever its
    // status, and after a stop.
    const FailureReason& Failure() const { return failure_; }

private:
    int Exchange(const std::u16string& url, bool resetLocalPort);
    std::string BuildRequest(const HttpAddress& address) const;
    // Answers -1 when the first receive fails, the head or body grows too large, or the
    // transfer crawls.
    int ReceiveResponse();
    // False when the body's sink refuses it.
    bool ParseHead();
    // A received piece goes to the head until it is whole, then to the body; false fails.
    bool Take(std::string_view piece);
    void ReportProgress();
    // Keeps the first reason an exchange fails for; answers -1.
    int Fail(TransferFailure kind);
    // The decoder's refusal in the words of this client's body: one held in memory is too large.
    int FailDecoding();

    HeaderList responseHeaders_;
    CookieJar cookies_;
    std::map<std::u16string, std::u16string> requestHeaders_;
    TimeSocket socket_;
    std::string head_;
    ReceiveBuffer body_;
    BodyDecoder decoder_;
    IBodySink* sink_ = nullptr;
    IDownloadStatus* status_ = nullptr;
    ResponseHeadParser headParser_;
    FailureReason failure_;
    int announcedLength_ = 0;
    bool encodedBody_ = false;
    bool interrupted_ = false;  // a socket failure ended the last exchange
};
