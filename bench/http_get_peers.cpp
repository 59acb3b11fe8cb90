// P5: one 100 MiB body through HttpClient::Get from nginx on loopback, against curl fetching the
// same file to /dev/null in the same run.
//
//   http_get_peers [repetitions] [MiB]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/peer_command.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/temp_folder.h"

namespace {

constexpr int kTimeoutMs = 30000;
constexpr double kLimit = 2.0;

double GetOnce(const std::string& url, std::size_t expected) {
    HttpClient client;
    client.Socket().SetConnectTimeout(kTimeoutMs);
    client.Socket().SetReadTimeout(kTimeoutMs);
    client.Socket().SetWriteTimeout(kTimeoutMs);
    const auto start = std::chrono::steady_clock::now();
    const int result = client.Get(Utf16(url), false, false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0 || client.Body().size() != expected) {
        std::fprintf(stderr, "HttpClient::Get answered %d with %zu bytes of %zu\n", result,
                     client.Body().size(), expected);
        std::exit(1);
    }
    return seconds;
}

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

    GoalReport report("P5");
    std::vector<double> vantrel, curl;
    GetOnce(url, body.bytes);
    for (int r = 0; r < repetitions; ++r) {
        vantrel.push_back(GetOnce(url, body.bytes));
        curl.push_back(RunPeer({{"curl", "-s", "-o", "/dev/null", url}, temp.Path(), {}, {}}));
    }
    const double mb = static_cast<double>(body.bytes) / 1e6;
    char line[160];
    std::snprintf(line, sizeof line,
                  "%zu MiB body, median of %d: HttpClient::Get %.1f ms (%.0f MB/s), curl %.1f ms "
                  "(%.0f MB/s)",
                  mib, repetitions, Median(vantrel) * 1e3, mb / Median(vantrel), Median(curl) * 1e3,
                  mb / Median(curl));
    report.Figure(line);
    report.Ratio(std::to_string(mib) + " MiB through HttpClient::Get / curl", Median(vantrel),
                 Median(curl), kLimit);
    return report.Finish();
}
