#include "net/http_client.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <utility>

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
#include "net/content_length.h"
#include "net/header_lookup.h"
#include "net/http_address.h"
#include "net/request_lines.h"
#include "net/resolve_location.h"
#include "net/root_exception.h"
#include "net/url_encode.h"

namespace {

// Counts the bytes of a transfer against its clock: every read time-out must bring at least
// kMinBytesPerReadTimeout bytes. A time-out of zero or less sets no pace.
class TransferPace {
public:
    explicit TransferPace(int readTimeoutMs)
        : window_(std::chrono::milliseconds(readTimeoutMs)),
          windowStart_(std::chrono::steady_clock::now()) {}

    // received bytes came from the system at arrival
    bool Keeps(std::size_t received, std::chrono::steady_clock::time_point arrival) {
        if (window_.count() <= 0) {
            return true;
        }
        bytesInWindow_ += received;
        // The bytes are weighed before the time, so a late piece that fills the quota still keeps
        // the pace. Bytes beyond the quota are not carried into the next window.
        if (bytesInWindow_ >= HttpClient::kMinBytesPerReadTimeout) {
            bytesInWindow_ = 0;
            windowStart_ = arrival;
            return true;
        }
        // This runs only when a piece has arrived; a connection that stays silent is left to the
        // socket's own time-out.
        return arrival - windowStart_ <= window_;
    }

private:
    std::chrono::milliseconds window_;
    std::chrono::steady_clock::time_point windowStart_;
    std::size_t bytesInWindow_ = 0;
};

constexpr int kReceiveSize = 1024;
constexpr std::u16string_view kWhiteSpace = u" \t\r\n\v\f";

std::u16string GbkText(std::string_view bytes) {
    return CharsetTransferUtil::Instance().ToText(bytes, kGbkCodePage);
}

std::string GbkBytes(std::u16string_view text) {
    return CharsetTransferUtil::Instance().ToBytes(text, kGbkCodePage);
}

std::u16string Trimmed(const std::u16string& text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::u16string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

void HttpClient::SetRequestHeader(const std::u16string& name, const std::u16string& value) {
    // A second value for the same name replaces the first. The header goes out with each later
    // exchange, redirect hops included.
    requestHeaders_[name] = value;
}

int HttpClient::Get(const std::u16string& url, bool resetLocalPort, bool followLocation) {
    if (Exchange(url, resetLocalPort) != 0) {
        return -1;
    }
    if (!followLocation) {
        return 0;
    }
    std::u16string current = url;
    std::string location = FindHeader("Location");
    for (int hops = 0; !location.empty(); ++hops) {
        if (hops == kMaxRedirects) {
            return Fail(TransferFailure::TooManyRedirects);
        }
        current = ResolveLocation(current, location);
        if (Exchange(current, false) != 0) {
            return -1;
        }
        location = FindHeader("Location");
        cookies_.Collect(responseHeaders_, current);
    }
    return 0;
}

std::string HttpClient::FindHeader(std::string_view name) const {
    return FindHeaderValue(responseHeaders_, name);
}

std::vector<std::string> HttpClient::FindAllHeaders(std::string_view name) const {
    return FindHeaderValues(responseHeaders_, name);
}

int HttpClient::Exchange(const std::u16string& url, bool resetLocalPort) {
    responseHeaders_.clear();
    head_.clear();
    body_.Clear();
    decoder_.Reset();
    encodedBody_ = false;
    interrupted_ = false;
    headParser_.Reset();
    failure_ = {};
    announcedLength_ = 0;
    const std::optional<HttpAddress> address = HttpAddress::Parse(url);
    if (!address) {
        return Fail(TransferFailure::BadAddress);
    }
    int result = 0;
    try {
        const std::string request = BuildRequest(*address);
        try {
            if (resetLocalPort) {
                socket_.ResetLocalPort();
            }
            socket_.Create();
            if (address->port == 0) {
                Fail(TransferFailure::BadAddress);
            } else if (!socket_.Connect(GbkBytes(address->host), address->port)) {
                Fail(socket_.ConnectFailure());
            } else {
                socket_.Send(request.data(), static_cast<int>(request.size()), 0);
                if (sink_ != nullptr) {
                    sink_->Prepare();
                }
                result = ReceiveResponse();
            }
        } catch (const RootException& error) {
            // the socket throws for time-outs only
            interrupted_ = true;
            Fail(TransferFailure::TimedOut);
            if (!Take(GbkBytes(error.Message()))) {
                result = FailDecoding();
            }
        }
    } catch (const std::bad_alloc&) {
        result = Fail(TransferFailure::TooLarge);  // this exchange fails; the process goes on
    }
    socket_.Close();
    if (status_ != nullptr && status_->ShouldStop()) {
        failure_ = {};  // abandoned on request, not failed
        return -1;
    }
    if (result != 0) {
        return -1;
    }
    if (!headParser_.HeadFound() || !BodyIsComplete()) {
        Fail(TransferFailure::Cut);
    }
    return decoder_.Finished() ? 0 : Fail(TransferFailure::Cut);
}

int HttpClient::Fail(TransferFailure kind) {
    if (!failure_.Failed()) {
        failure_.kind = kind;
    }
    return -1;
}

int HttpClient::FailDecoding() {
    const TransferFailure refusal = decoder_.Failure();
    const bool memoryRefused = refusal == TransferFailure::CannotWrite && sink_ == nullptr;
    return Fail(memoryRefused ? TransferFailure::TooLarge : refusal);
}

std::string HttpClient::BuildRequest(const HttpAddress& address) const {
    // the fixed lines convert to the same bytes for every request; the code page keeps no state
    // across characters, so the parts convert apart, each straight into the request
    static const std::string kRequestLineBytes = GbkBytes(kRequestLines);
    std::string request;
    request.reserve(kRequestLineBytes.size() + address.path.size() + address.hostLine.size() + 64);
    request += "GET ";
    request += GbkBytes(UrlEncode(address.path));
    request += " HTTP/1.0\r\n";
    request += kRequestLineBytes;
    request += "Host:";
    request += GbkBytes(address.hostLine);
    request += "\r\n";
    std::u16string cookieText;
    if (!cookies_.Cookies().empty()) {
        for (const std::string& value : cookies_.ValuesFor(address.Origin())) {
            cookieText += GbkText(value) + u"; ";
        }
    }
    if (!cookieText.empty()) {
        request += "Cookie: ";
        request += GbkBytes(cookieText);
        request += "\r\n";
    }
    for (const auto& [name, value] : requestHeaders_) {
        request += GbkBytes(name);
        request += ": ";
        request += GbkBytes(UrlEncode(value));
        request += "\r\n";
    }
    request += "\r\n";
    return request;
}

int HttpClient::ReceiveResponse() {
    const char* block = nullptr;
    int received = socket_.ReceiveInPlace(block, kReceiveSize, 0);
    if (received < 0) {
        return Fail(TransferFailure::Cut);
    }
    TransferPace pace(socket_.ReadTimeout());
    while (received > 0) {
        if (status_ != nullptr && status_->ShouldStop()) {
            break;
        }
        const std::string_view piece(block, static_cast<std::size_t>(received));
        if (!headParser_.HeadFound()) {
            head_.append(piece);
            if (!ParseHead()) {
                return FailDecoding();
            }
            if (!headParser_.HeadFound() && head_.size() > kMaxHeadBytes) {
                return Fail(TransferFailure::TooLarge);
            }
        } else {
            if (!decoder_.Feed(piece)) {
                return FailDecoding();
            }
            ReportProgress();
        }
        if (!pace.Keeps(piece.size(), socket_.LastArrival())) {
            return Fail(TransferFailure::TimedOut);
        }
        received = socket_.ReceiveInPlace(block, kReceiveSize, 0);
    }
    if (received < 0) {
        // an error after the first receive ends the data, as described, but not as a whole body
        interrupted_ = true;
        Fail(TransferFailure::Cut);
    }
    return 0;
}

// True also covers a head that is still incomplete, so the caller has to ask HeadFound; false
// means the sink refused or the first body bytes failed.
bool HttpClient::ParseHead() {
    if (!headParser_.ParseHead(head_, responseHeaders_)) {
        return true;
    }
    announcedLength_ = ContentLengthOf(FindHeader("Content-Length"));
    const std::u16string encoding = Trimmed(GbkText(FindHeader("Content-Encoding")));
    encodedBody_ = encoding == u"gzip" || encoding == u"deflate";
    IBodySink& sink = sink_ != nullptr ? *sink_ : body_;
    // A sink may receive as much as was announced, or the fixed allowance if that is larger; a
    // page in memory has a fixed bound whatever the server announces. A negative length counts as
    // 0, since casting -1 directly would give an enormous bound.
    const std::size_t bound =
        sink_ != nullptr ? std::max(kMaxUnannouncedBodyBytes,
                                    static_cast<std::size_t>(std::max(announcedLength_, 0)))
                         : kMaxPageBytes;
    if (!decoder_.Begin(sink, encodedBody_, bound)) {
        return false;
    }
    // What the parser leaves in head_ is the start of the body. A moved-from string has no
    // specified content, hence the clear.
    const std::string rest = std::move(head_);
    head_.clear();
    return rest.empty() || decoder_.Feed(rest);
}

// Before the head is found the text joins head_, which Body then returns.
bool HttpClient::Take(std::string_view piece) {
    if (headParser_.HeadFound()) {
        return decoder_.Feed(piece);
    }
    head_.append(piece);
    return true;
}

void HttpClient::ReportProgress() {
    if (status_ != nullptr) {
        // The count is taken before inflating, so it compares with the announced length, which is
        // 0 when the server sent none.
        status_->ReportProgress(announcedLength_,
                                static_cast<std::int32_t>(decoder_.ReceivedBytes()));
    }
}

std::string_view HttpClient::Body() const {
    return headParser_.HeadFound() ? body_.View() : std::string_view(head_);
}

// Meaningful after an exchange that answered 0, which already proves that an encoded stream ended.
// A plain body of 99 bytes with 100 announced is incomplete; with no length announced, any size
// will do.
bool HttpClient::BodyIsComplete() const {
    return !interrupted_ &&
           (encodedBody_ ||
            decoder_.ReceivedBytes() >= static_cast<std::size_t>(std::max(announcedLength_, 0)));
}
