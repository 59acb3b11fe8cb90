/*
 * Sends each Get over one of two HTTP clients and reads the answer back from the one used last.
 * Either client is made on the first Get that needs it. The setters therefore keep the value here
 * for a client still to be made and pass it on at once to one that exists, so both hold the same
 * settings whichever is chosen. A Get records its choice in last_, and the reading methods go
 * through FromLast, which follows that record.
 */
#include "net/web_client.h"

#include "net/curl_transport.h"
#include "net/http_client.h"
#include "net/network_options.h"

// Defined here, where HttpClient and CurlTransport are complete types: the header only declares
// them, and a unique_ptr cannot delete an incomplete type.
WebClient::WebClient() = default;
WebClient::~WebClient() = default;

void WebClient::SetTimeouts(int milliseconds) {
    timeoutMs_ = milliseconds;
    if (described_) {
        described_->Socket().SetTimeouts(milliseconds);
    }
    if (curl_) {
        curl_->SetTimeouts(milliseconds, milliseconds);
    }
}

void WebClient::SetStatus(IDownloadStatus* status) {
    status_ = status;
    if (described_) {
        described_->SetStatus(status);
    }
    if (curl_) {
        curl_->SetStatus(status);
    }
}

void WebClient::SetBodySink(IBodySink* sink) {
    sink_ = sink;
    if (described_) {
        described_->SetBodySink(sink);
    }
    if (curl_) {
        curl_->SetBodySink(sink);
    }
}

void WebClient::SetRequestHeader(const std::u16string& name, const std::u16string& value) {
    requestHeaders_[name] = value;
    if (described_) {
        described_->SetRequestHeader(name, value);
    }
    if (curl_) {
        curl_->SetRequestHeader(name, value);
    }
}

int WebClient::Get(const std::u16string& url, bool resetLocalPort, bool followLocation) {
    // Taken once per Get, so the choice of path and the proxy and certificate file come from the
    // same options.
    const NetworkOptions options = CurrentNetworkOptions();
    const TransportChoice choice = ChooseTransport(url, options);
    // Set before the transfer, so that after a failed Get the reason is also read from the path
    // that was tried.
    last_ = choice.kind;
    if (choice.kind == TransportKind::Described) {
        return Described().Get(url, resetLocalPort, followLocation);
    }
    return Curl().Get(url, followLocation,
                      CurlRoute{options.proxyUrl, options.caCertFile, choice.reuseConnections});
}

HttpClient& WebClient::Described() {
    if (!described_) {
        described_ = std::make_unique<HttpClient>();
        described_->Socket().SetTimeouts(timeoutMs_);
        described_->SetStatus(status_);
        described_->SetBodySink(sink_);
        for (const auto& [name, value] : requestHeaders_) {
            described_->SetRequestHeader(name, value);
        }
    }
    return *described_;
}

CurlTransport& WebClient::Curl() {
    if (!curl_) {
        curl_ = std::make_unique<CurlTransport>();
        curl_->SetTimeouts(timeoutMs_, timeoutMs_);
        curl_->SetStatus(status_);
        curl_->SetBodySink(sink_);
        for (const auto& [name, value] : requestHeaders_) {
            curl_->SetRequestHeader(name, value);
        }
    }
    return *curl_;
}

// Both calls of read are compiled, so it must accept either client. decltype(auto) keeps a
// reference a reference; a lambda that hands one on must spell out its reference return type, or
// the accessor would return a reference to a temporary copy.
template <typename Read>
decltype(auto) WebClient::FromLast(Read read) const {
    // before any Get, the described client's empty answer
    static const HttpClient kNoAnswer;
    if (last_ == TransportKind::Curl && curl_) {
        return read(*curl_);
    }
    return read(described_ ? *described_ : kNoAnswer);
}

std::string WebClient::FindHeader(std::string_view name) const {
    return FromLast([name](const auto& path) { return path.FindHeader(name); });
}

std::vector<std::string> WebClient::FindAllHeaders(std::string_view name) const {
    return FromLast([name](const auto& path) { return path.FindAllHeaders(name); });
}

const HeaderList& WebClient::ResponseHeaders() const {
    return FromLast([](const auto& path) -> const HeaderList& { return path.ResponseHeaders(); });
}

std::string_view WebClient::Body() const {
    return FromLast([](const auto& path) { return path.Body(); });
}

bool WebClient::BodyIsComplete() const {
    return FromLast([](const auto& path) { return path.BodyIsComplete(); });
}

bool WebClient::HeadArrived() const {
    return FromLast([](const auto& path) { return path.HeadArrived(); });
}

int WebClient::StatusCode() const {
    return FromLast([](const auto& path) { return path.StatusCode(); });
}

const FailureReason& WebClient::Failure() const {
    return FromLast([](const auto& path) -> const FailureReason& { return path.Failure(); });
}
