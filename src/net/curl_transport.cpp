/*
 * Runs one GET at a time over the calling thread's shared curl handle and keeps the answer in the
 * transport. Get clears the last result, builds the request lines, and has Prepare point libcurl's
 * callbacks at this object; during the transfer these pass header lines to TakeHeaderLine and body
 * bytes to TakeBody, which feeds the decoder. Finish then settles whether the answer is whole or
 * why it failed. Cookies are lent to the handle before the transfer and taken back after it, and
 * the handle is reset before Get returns, because another transport of the thread may use it next.
 */
#include "net/curl_transport.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include <openssl/ssl.h>

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
#include "net/content_length.h"
#include "net/curl_failure.h"
#include "net/header_lookup.h"
#include "net/http_client.h"
#include "net/request_lines.h"
#include "net/thread_curl_handle.h"
#include "net/url_encode.h"

namespace {

constexpr std::size_t kBlockBytes = 1024;

// Set when the TLS peer of the thread's transfer ended its side with close_notify. Kept per
// thread, not per transport: a connection outlives the transport that opened it, and its next
// transfer is always on the same thread, whose handle holds it.
thread_local bool closeNotifiedOnThisThread = false;
constexpr std::u16string_view kWhiteSpace = u" \t\r\n\v\f";
constexpr int kProxyAuthenticationRequired = 407;
constexpr int kNoContent = 204;
constexpr int kNotModified = 304;

using HeaderLines = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

std::string GbkBytes(std::u16string_view text) {
    return CharsetTransferUtil::Instance().ToBytes(text, kGbkCodePage);
}

std::u16string_view Trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::u16string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// As the described client does: blanks become "+" before the trim, and the path is
// percent-encoded; empty when the address has no scheme.
std::string CurlUrl(const std::u16string& url) {
    // Only the plain blank is replaced, so the trim that follows can still remove tabs and line
    // breaks at the ends.
    std::u16string plus = url;
    std::replace(plus.begin(), plus.end(), u' ', u'+');
    const std::u16string_view text = Trimmed(plus);
    const std::size_t scheme = text.find(u"://");
    if (scheme == std::u16string_view::npos) {
        return {};
    }
    const std::size_t slash = text.find(u'/', scheme + 3);
    const std::u16string_view path =
        slash == std::u16string_view::npos ? std::u16string_view(u"/") : text.substr(slash);
    const CharsetTransferUtil& charsets = CharsetTransferUtil::Instance();
    return charsets.ToBytes(text.substr(0, slash), kUtf8CodePage) +
           charsets.ToBytes(UrlEncode(path), kUtf8CodePage);
}

// "HTTP/1.1 404 Not Found" leaves "404 Not Found" behind the first blank, which reads as 404. A
// line without a blank gives 0.
int StatusOf(std::string_view statusLine) {
    const std::size_t blank = statusLine.find(' ');
    return blank == std::string_view::npos ? 0 : ContentLengthOf(statusLine.substr(blank + 1));
}

// The trim is needed because TakeHeaderLine keeps the blank behind the colon, so the value usually
// arrives as " gzip". The match is exact and in lower case.
bool IsEncoding(std::string_view value) {
    const std::u16string text = CharsetTransferUtil::Instance().ToText(value, kGbkCodePage);
    const std::u16string_view encoding = Trimmed(text);
    return encoding == u"gzip" || encoding == u"deflate";
}

// At least kMinBytesPerReadTimeout bytes within every read time-out, in libcurl's whole seconds.
void SetTrickleRule(CURL* easy, int readTimeoutMs) {
    if (readTimeoutMs <= 0) {
        return;
    }
    // Rounds up, so 1500 ms becomes 2 seconds and a time-out below one second becomes 1 instead of
    // 0, which would turn the rule off. The bytes per second are likewise at least 1, as no speed
    // is below a limit of 0.
    const long seconds = std::max(1L, (static_cast<long>(readTimeoutMs) + 999) / 1000);
    const long perSecond =
        std::max(1L, static_cast<long>(HttpClient::kMinBytesPerReadTimeout) / seconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, perSecond);
}

}  // namespace

void CurlTransport::SetTimeouts(int connectMs, int readMs) {
    connectTimeoutMs_ = connectMs;
    readTimeoutMs_ = readMs;
}

// A second value for the same name replaces the first. The headers stay for later exchanges, as
// Reset does not clear them.
void CurlTransport::SetRequestHeader(const std::u16string& name, const std::u16string& value) {
    requestHeaders_[name] = value;
}

// Returns 0 only when Finish found the answer complete. A stop asked for by the status object also
// gives -1, but with a failure of kind None.
int CurlTransport::Get(const std::u16string& url, bool followLocation, const CurlRoute& route) {
    Reset();
    // Done before the handle is fetched, because dropping a connection can take the thread's
    // handle with it and would leave a pointer fetched earlier dangling.
    if (route.reuseConnections) {
        DropStaleThreadConnection();
    }
    CURL* easy = ThreadCurlHandle();
    if (easy == nullptr) {
        failure_ = {TransferFailure::Other, 0, "libcurl cannot start"};
        return -1;
    }
    int result = -1;
    try {
        const std::string address = CurlUrl(url);
        std::string lines = GbkBytes(kRequestLines);
        for (const auto& [name, value] : requestHeaders_) {
            lines += GbkBytes(name) + ": " + GbkBytes(UrlEncode(value)) + "\r\n";
        }
        HeaderLines headers(nullptr, &curl_slist_free_all);
        // Cuts the text at each line end. "A: 1\r\nB: 2\r\n" gives 0 to 4, then 6 to 10, and the
        // search from 12 finds nothing and ends the loop. Text without a closing line end would
        // not be sent, so each line must carry one.
        for (std::size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            curl_slist* more =
                curl_slist_append(headers.get(), lines.substr(start, end - start).c_str());
            // A failed append leaves the old list as it was, so its owner still frees it when the
            // exception unwinds.
            if (more == nullptr) {
                throw std::bad_alloc();
            }
            if (headers == nullptr) {
                headers.reset(more);  // later appends answer the same head
            }
        }
        if (address.empty()) {
            // libcurl keeps the pointer to this list instead of copying it, so the list must
            // outlive the transfer.
            failure_ = {TransferFailure::Other, 0, "not an address"};
        } else if (curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
                   Prepare(easy, address, followLocation, route) && LendCookies(easy)) {
            Finish(easy, curl_easy_perform(easy), route);
            TakeCookiesBack(easy);
            result = complete_ ? 0 : -1;
        } else {
            failure_ = {TransferFailure::Other, 0, "the transfer cannot be set up"};
        }
    } catch (const std::bad_alloc&) {
        failure_ = {TransferFailure::Other, 0,
                    "out of memory"};  // this exchange fails; the process goes on
    }
    // the handle is reset before its connection may be dropped with it
    const LeftConnection left = route.reuseConnections ? ConnectionLeft(easy) : LeftConnection{};
    // Must follow ConnectionLeft, which still asks the handle about the finished transfer. The
    // reset takes away the callbacks and pointers into this transport but keeps open connections,
    // so the next exchange can reuse them.
    curl_easy_reset(easy);
    KeepUnlessLeftovers(left);
    return result;
}

bool CurlTransport::LendCookies(CURL* easy) const {
    // an empty header line turns the cookie engine on without a cookie file, whose list libcurl
    // would not free on a reset
    bool lent = curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL") == CURLE_OK &&
                curl_easy_setopt(easy, CURLOPT_COOKIELIST, "Set-Cookie:") == CURLE_OK;
    // After the first refusal no further cookie is offered, and Get then fails without sending
    // anything.
    for (const std::string& cookie : cookies_) {
        lent = lent && curl_easy_setopt(easy, CURLOPT_COOKIELIST, cookie.c_str()) == CURLE_OK;
    }
    return lent;
}

void CurlTransport::TakeCookiesBack(CURL* easy) {
    curl_slist* listed = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &listed) == CURLE_OK) {
        const HeaderLines owned(listed, &curl_slist_free_all);
        // Cleared only once the list has been read, so a failed query keeps the earlier cookies. A
        // null list means the handle holds none, and the transport then holds none either.
        cookies_.clear();
        for (const curl_slist* line = listed; line != nullptr; line = line->next) {
            cookies_.emplace_back(line->data);
        }
    }
    // Runs even when the query failed: cookies left in the shared handle would be open to the
    // thread's next user.
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
}

// Clears what belongs to one answer. Time-outs, request headers, status object, sink and cookies
// carry over to the next Get.
void CurlTransport::Reset() {
    responseHeaders_.clear();
    body_.Clear();
    decoder_.Reset();
    statusCode_ = 0;
    announcedLength_ = 0;
    headArrived_ = false;
    bodyBegun_ = false;
    complete_ = false;
    stopped_ = false;
    tooLarge_ = false;
    undecodable_ = false;
    closeNotifiedOnThisThread = false;
    failure_ = {};
    errorText_[0] = '\0';
}

bool CurlTransport::Prepare(CURL* easy, const std::string& url, bool followLocation,
                            const CurlRoute& route) {
    // This is the limit for a length the server announces, which lets libcurl refuse the answer
    // before its body is read. TakeBody enforces BodyBound on the bytes that really arrive.
    const long bound =
        sink_ != nullptr ? long{INT_MAX} : static_cast<long>(HttpClient::kMaxPageBytes);
    bool set = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // These options must hold before anything is sent: going on after a refusal could leave a
    // redirect free to change to another protocol or a certificate unchecked.
    if (!set) {
        return false;
    }
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process and
    // not just this thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransport::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransport::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlTransport::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // libcurl calls the progress function only when this is 0. Without it a stop would go
    // unnoticed while no data arrives.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    // bodies are decoded by the described client's rules, not libcurl's
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Otherwise the proxy's answer to a CONNECT would reach OnHeader, and its "200" would be taken
    // for the site's head and set headArrived_.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followLocation ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(HttpClient::kMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bound));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(connectTimeoutMs_, 0)));
    SetTrickleRule(easy, readTimeoutMs_);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &CurlTransport::OnTlsContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
    if (!route.caCertFile.empty() && !TrustBesideTheSystem(easy, route.caCertFile)) {
        return false;
    }
    if (!route.proxyUrl.empty() &&
        curl_easy_setopt(easy, CURLOPT_PROXY, route.proxyUrl.c_str()) != CURLE_OK) {
        return false;
    }
    if (!route.reuseConnections) {
        // Both are needed: the first keeps this transfer off an older connection, the second
        // closes the new one afterwards.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    return true;
}

void CurlTransport::Finish(CURL* easy, CURLcode code, const CurlRoute& route) {
    CurlOutcome outcome;
    outcome.code = code;
    outcome.message = errorText_;
    outcome.explicitProxy = !route.proxyUrl.empty();
    outcome.headArrived = headArrived_;
    outcome.tooLarge = tooLarge_;
    curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &outcome.proxyAnswer);
    long systemError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &systemError);
    outcome.systemError = static_cast<int>(systemError);
    // Checked before any failure is set, because libcurl reports a stop from a callback as an
    // error. complete_ stays false, so the part received does not pass for a whole answer.
    if (stopped_) {
        return;  // abandoned, not failed
    }
    // A body the decoder refused ends in libcurl as a plain write error, so the flag from TakeBody
    // gives the more exact reason.
    failure_ = undecodable_ ? FailureReason{TransferFailure::Other, 0, "the body cannot be decoded"}
                            : CurlFailure(outcome);
    // For plain http a proxy's 407 arrives like any answer and libcurl reports success. For https
    // it is the answer to the CONNECT, and CurlFailure has already sorted it by then.
    if (failure_.kind == TransferFailure::None && outcome.explicitProxy &&
        statusCode_ == kProxyAuthenticationRequired) {
        // the proxy's own refusal, not the site's answer
        failure_ = {TransferFailure::Proxy, statusCode_, "the proxy asks for credentials (407)"};
        responseHeaders_.clear();
        headArrived_ = false;
    } else if (failure_.kind == TransferFailure::None && !decoder_.Finished()) {
        // libcurl checks only the length on the wire. A compressed stream that stops short inside
        // a correctly framed body still counts as success there.
        failure_ = {TransferFailure::Cut, 0, "the compressed body ends early"};
    } else if (failure_.kind == TransferFailure::None && OverTls(easy) && EndsAtClose() &&
               !closeNotifiedOnThisThread) {
        // With a Content-Length or chunks libcurl notices a missing end by itself. Here the close
        // is the only end mark, so it counts only when the peer announced it.
        failure_ = {TransferFailure::Cut, 0,
                    "the TLS connection ended without close_notify before a body that runs to "
                    "its end: it may be cut"};
    }
    complete_ = failure_.kind == TransferFailure::None;
}

bool CurlTransport::OverTls(CURL* easy) {
    const char* scheme = nullptr;
    // Index 4 can be read because Prepare allows only http and https: in "http" it is the closing
    // zero, in "https" the s. Either letter case is accepted.
    return curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme) == CURLE_OK && scheme != nullptr &&
           (scheme[0] == 'h' || scheme[0] == 'H') && (scheme[4] == 's' || scheme[4] == 'S');
}

CurlTransport::LeftConnection CurlTransport::ConnectionLeft(CURL* easy) {
    LeftConnection left;
    if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &left.socket) != CURLE_OK) {
        left.socket = CURL_SOCKET_BAD;
    }
    curl_tlssessioninfo* tls = nullptr;
    // The pointer is an SSL object only when OpenSSL is the backend, so that is checked before the
    // cast. It is null for a connection without TLS.
    left.tlsHoldsMore = curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &tls) == CURLE_OK &&
                        tls != nullptr && tls->backend == CURLSSLBACKEND_OPENSSL &&
                        tls->internals != nullptr &&
                        SSL_pending(static_cast<SSL*>(tls->internals)) > 0;
    return left;
}

// A bad socket means there is nothing to keep; Get also passes one when connections are not to be
// reused.
void CurlTransport::KeepUnlessLeftovers(const LeftConnection& left) {
    if (left.socket == CURL_SOCKET_BAD) {
        return;
    }
    KeepThreadConnection(left.socket);
    // Bytes the TLS layer has already read no longer show on the socket, so looking at the socket
    // would miss them. They would be read as the start of the next answer, so the handle goes
    // together with its connection.
    if (left.tlsHoldsMore) {
        DropThreadCurlHandle();
    } else {
        DropStaleThreadConnection();
    }
}

// Any count other than the one offered makes libcurl end the transfer. The exception is caught
// here because it must not pass through libcurl's C code.
std::size_t CurlTransport::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t length = size * count;
    try {
        return static_cast<CurlTransport*>(self)->TakeHeaderLine({data, length}) ? length : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

std::size_t CurlTransport::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t length = size * count;
    try {
        return static_cast<CurlTransport*>(self)->TakeBody({data, length}) ? length : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// A result other than 0 ends the transfer. libcurl also calls this while it waits, so a stop works
// before the first byte, and stopped_ tells Finish that it was no failure.
int CurlTransport::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transport = *static_cast<CurlTransport*>(self);
    if (transport.status_ != nullptr && transport.status_->ShouldStop()) {
        transport.stopped_ = true;
        return 1;
    }
    return 0;
}

// Called when a new TLS connection is set up and not for a reused one. The message callback
// therefore gets no transport, which may be gone by the time the connection is used again, and
// writes to the thread's flag.
CURLcode CurlTransport::OnTlsContext(CURL*, void* context, void*) {
    auto* tls = static_cast<SSL_CTX*>(context);
    // a connection that ends without the peer's close_notify is cut: a body that runs to the
    // close would otherwise pass for whole
    SSL_CTX_clear_options(tls, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // libcurl takes a close without close_notify for an end all the same: the alert is watched
    SSL_CTX_set_msg_callback(tls, &CurlTransport::OnTlsMessage);
    return CURLE_OK;
}

bool CurlTransport::TrustBesideTheSystem(CURL* easy, const std::string& file) {
    // the system's store stays as the directory of its certificates, looked up one by one, so
    // a connection reads only the extra file whole and not the system's hundreds
    const char* systemFolder = curl_version_info(CURLVERSION_NOW)->capath;
    // Setting the extra file takes the place of libcurl's default bundle, so the directory must be
    // set along with it or the system's certificates would no longer count.
    return curl_easy_setopt(easy, CURLOPT_CAINFO, file.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CAPATH,
                            systemFolder != nullptr ? systemFolder : "/etc/ssl/certs") == CURLE_OK;
}

void CurlTransport::OnTlsMessage(int written, int, int type, const void* data, std::size_t size,
                                 SSL*, void*) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An alert has two bytes, level and description, so the second one names it. Only received
    // alerts count (written is 0); our own close_notify says nothing about the peer.
    if (written == 0 && type == SSL3_RT_ALERT && size >= 2 && bytes[1] == SSL_AD_CLOSE_NOTIFY) {
        closeNotifiedOnThisThread = true;
    }
}

bool CurlTransport::EndsAtClose() const {
    // Answers with 204 or 304 have no body, so for them a missing length does not mean that the
    // close ends anything.
    return FindHeader("Content-Length").empty() &&
           FindHeader("Transfer-Encoding").find("chunked") == std::string::npos &&
           statusCode_ != kNoContent && statusCode_ != kNotModified;
}

bool CurlTransport::TakeHeaderLine(std::string_view line) {
    // The line end goes first, so the "\r\n" that closes a head becomes the empty line tested
    // below.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    // Each redirect hop and interim answer starts with its own status line, so everything from the
    // head before it is dropped and only the last head remains.
    if (line.starts_with("HTTP/")) {
        responseHeaders_.clear();
        statusCode_ = StatusOf(line);
        headArrived_ = false;
        bodyBegun_ = false;
        return true;
    }
    if (headArrived_) {
        return true;  // a chunked body's trailer
    }
    // The empty line ends the head. A status from 100 to 199 leaves the parser waiting for the
    // next status line; a status of 0, from a line without a number, counts as final.
    if (line.empty()) {
        // an interim answer (100 Continue) is followed by the real one
        if (statusCode_ >= 200 || statusCode_ < 100) {
            headArrived_ = true;
            return BeginBody();
        }
        return true;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        responseHeaders_.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    }
    return true;
}

// Needs the complete head, since length and encoding come from it. When redirects are followed it
// runs again for each hop's head. False ends the transfer through the calling callback.
bool CurlTransport::BeginBody() {
    announcedLength_ = ContentLengthOf(FindHeader("Content-Length"));
    bodyBegun_ = true;
    return decoder_.Begin(sink_ != nullptr ? *sink_ : body_,
                          IsEncoding(FindHeader("Content-Encoding")), BodyBound());
}

// The announced length is raised to at least 0 before the cast, because a negative one would turn
// into a huge unsigned bound.
std::size_t CurlTransport::BodyBound() const {
    // as the described client: a page in memory has its own bound, a streamed body may reach
    // what its head announced
    return sink_ != nullptr ? std::max(HttpClient::kMaxUnannouncedBodyBytes,
                                       static_cast<std::size_t>(std::max(announcedLength_, 0)))
                            : HttpClient::kMaxPageBytes;
}

bool CurlTransport::TakeBody(std::string_view bytes) {
    // The head's empty line normally begins the body; bytes that come without one begin it here,
    // with the headers known so far.
    if (!bodyBegun_ && !BeginBody()) {
        return false;
    }
    const std::size_t bound = BodyBound();
    while (!bytes.empty()) {
        if (status_ != nullptr && status_->ShouldStop()) {
            stopped_ = true;
            return false;
        }
        // libcurl may hand over far more than one block. 2500 bytes become blocks of 1024, 1024
        // and 452, with a stop check before each and a progress report after it.
        const std::string_view block = bytes.substr(0, kBlockBytes);
        bytes.remove_prefix(block.size());
        if (!decoder_.Feed(block)) {
            // Feed gives no reason for a refusal, so it is worked out here. With a bound of 4096,
            // 4000 bytes received and a block of 200, the sum 4200 means too large; a sum within
            // the bound means the body cannot be decoded.
            tooLarge_ = decoder_.ReceivedBytes() + block.size() > bound;
            undecodable_ = !tooLarge_;
            return false;
        }
        if (status_ != nullptr) {
            status_->ReportProgress(announcedLength_,
                                    static_cast<std::int32_t>(decoder_.ReceivedBytes()));
        }
    }
    return true;
}

// Sees the last head only, and nothing after a proxy's 407, as Finish clears those headers.
std::string CurlTransport::FindHeader(std::string_view name) const {
    return FindHeaderValue(responseHeaders_, name);
}

std::vector<std::string> CurlTransport::FindAllHeaders(std::string_view name) const {
    return FindHeaderValues(responseHeaders_, name);
}
