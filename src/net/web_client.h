#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/body_sink.h"
#include "net/download_status.h"
#include "net/response_head_parser.h"
#include "net/transfer_failure.h"
#include "net/transport_choice.h"

class CurlTransport;
class HttpClient;

// What the page readers, the thumbnails and the downloads fetch through: each Get goes over the
// described HTTP/1.0 exchange or over libcurl, as ChooseTransport decides from the address and
// the network options in force, and the answer is read alike from either. Not copied; used by
// one thread at a time.
class WebClient {
public:
    WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;
    ~WebClient();

    // The same time-out for the connect, every receive and every send; milliseconds.
    void SetTimeouts(int milliseconds);
    void SetStatus(IDownloadStatus* status);
    void SetBodySink(IBodySink* sink);
    void SetRequestHeader(const std::u16string& name, const std::u16string& value);

    // 0 on success, -1 on failure, as HttpClient::Get.
    int Get(const std::u16string& url, bool resetLocalPort, bool followLocation);

    // The last answer, from whichever path carried it.
    std::string FindHeader(std::string_view name) const;
    std::vector<std::string> FindAllHeaders(std::string_view name) const;
    const HeaderList& ResponseHeaders() const;
    std::string_view Body() const;
    bool BodyIsComplete() const;
    bool HeadArrived() const;
    int StatusCode() const;
    const FailureReason& Failure() const;
    TransportKind LastTransport() const { return last_; }

private:
    HttpClient& Described();
    CurlTransport& Curl();
    template <typename Read>
    decltype(auto) FromLast(Read read) const;

    // each path is made when first taken, with the settings given so far
    std::unique_ptr<HttpClient> described_;
    std::unique_ptr<CurlTransport> curl_;
    int timeoutMs_ = 30000;
    IDownloadStatus* status_ = nullptr;
    IBodySink* sink_ = nullptr;
    std::map<std::u16string, std::u16string> requestHeaders_;
    TransportKind last_ = TransportKind::Described;
};
