// P5: one 100 MiB body through HttpClient::Get into a sink that only counts, from nginx on
// loopback, against libcurl in the same process fetching the same file with an easy handle that
// writes it to nothing. Both ask HTTP/1.0 over a fresh connection each time, both are warmed by one
// fetch first, and they run in turn.
//
//   http_get_peers [repetitions] [MiB]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "net/body_sink.h"
#include "net/http_client.h"
#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/temp_folder.h"

namespace {

constexpr int kTimeoutMs = 30000;
constexpr double kLimit = 2.0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A body sink that only counts, as the libcurl peer's write function does: a picture's body is
// handed on as it arrives, never held whole.
class CountingSink final : public IBodySink {
public:
    bool Begin() override {
        bytes = 0;
        return true;
    }
    bool Write(std::string_view piece) override {
        bytes += piece.size();
        return true;
    }
    std::size_t bytes = 0;
};

double GetOnce(const std::string& url, std::size_t expected) {
    CountingSink sink;
    HttpClient client;
    client.SetBodySink(&sink);
    client.Socket().SetTimeouts(kTimeoutMs);
    const auto start = Clock::now();
    const int result = client.Get(Utf16(url), false, false);
    const double seconds = SecondsSince(start);
    if (result != 0 || sink.bytes != expected) {
        std::fprintf(stderr, "HttpClient::Get answered %d with %zu bytes of %zu\n", result,
                     sink.bytes, expected);
        std::exit(1);
    }
    return seconds;
}

std::size_t CountOnly(char*, std::size_t size, std::size_t count, void* received) {
    *static_cast<std::size_t*>(received) += size * count;
    return size * count;
}

// One easy handle for every fetch, as a program that fetches many files keeps it.
class CurlFetch {
public:
    explicit CurlFetch(const std::string& url) : handle_(curl_easy_init()) {
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(handle_, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, CountOnly);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &received_);
    }
    CurlFetch(const CurlFetch&) = delete;
    CurlFetch& operator=(const CurlFetch&) = delete;
    ~CurlFetch() { curl_easy_cleanup(handle_); }

    double Once(std::size_t expected) {
        received_ = 0;
        const auto start = Clock::now();
        const CURLcode code = curl_easy_perform(handle_);
        const double seconds = SecondsSince(start);
        if (code != CURLE_OK || received_ != expected) {
            std::fprintf(stderr, "libcurl answered %s with %zu bytes of %zu\n",
                         curl_easy_strerror(code), received_, expected);
            std::exit(1);
        }
        return seconds;
    }

private:
    CURL* handle_;
    std::size_t received_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::size_t mib =
        argc > 2 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[2]))) : 100;
    TempFolder temp("vantrel-p5");
    const std::filesystem::path root = temp.Path() / "www";
    const PictureSet body = WritePictureSet(root, "body", 1, mib << 20);
    NginxServer server(root, temp.Path() / "nginx");
    const std::string url = server.BaseUrl() + "/forum/pic/item/" + body.ids.front() + ".jpg";

    curl_global_init(CURL_GLOBAL_DEFAULT);
    GoalReport report("P5");
    {
        CurlFetch curl(url);
        GetOnce(url, body.bytes);
        curl.Once(body.bytes);
        std::vector<double> vantrel, peer, ratios;
        for (int r = 0; r < repetitions; ++r) {
            vantrel.push_back(GetOnce(url, body.bytes));
            peer.push_back(curl.Once(body.bytes));
            ratios.push_back(vantrel.back() / peer.back());
        }
        const double mb = static_cast<double>(body.bytes) / 1e6;
        char line[200];
        std::snprintf(line, sizeof line,
                      "%zu MiB body, median of %d in turn after one each: HttpClient::Get %.1f ms "
                      "(%.0f MB/s), libcurl to nothing %.1f ms (%.0f MB/s)",
                      mib, repetitions, Median(vantrel) * 1e3, mb / Median(vantrel),
                      Median(peer) * 1e3, mb / Median(peer));
        report.Figure(line);
        report.Ratio(std::to_string(mib) + " MiB through HttpClient::Get / libcurl", Median(ratios),
                     1, kLimit);
    }
    curl_global_cleanup();
    return report.Finish();
}
