// P9 to P11: the libcurl transport. Every run is the download queue in a child process of its
// own, timed as a whole from its start to its exit; the runs of one repetition go in turn and each
// ratio is the median of the repetitions' ratios; every copy is checked against the served bytes.
//   P9: one 100 MiB picture over HTTPS from nginx (TLS 1.3 only) against curl writing it to a
//       file, and the queue's peak resident memory.
//   P10: set C (20,000 x 8 KiB) at 15 threads from nginx on loopback: reused connections against
//       the described exchange (a connection per picture).
//   P11: the same through a relay on loopback that holds every byte 2 ms each way, as a distant
//       server: over HTTP, reused against the described exchange; over HTTPS, reused against a
//       TLS connection per picture.
//
//   transport_peers [repetitions] [rows, e.g. 9,10,11]
//   transport_peers --run BASE_URL THREADS FOLDER ID_LIST REUSE CA_FILE   (one run of the queue)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "loopback_authority.h"
#include "net/network_options.h"
#include "site/site_urls.h"
#include "support/delay_relay.h"
#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/peer_command.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/served_copies.h"
#include "support/temp_folder.h"
#include "support/url_lists.h"

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;
constexpr int kSetCThreads = 15;
constexpr auto kRelayDelay = std::chrono::microseconds(2000);
constexpr double kLargeCurlLimit = 1.10;
constexpr double kLargeMemoryLimitMiB = 32;
constexpr double kReusedLimit = 0.90;
constexpr double kRelayedReusedLimit = 0.55;
constexpr double kRelayedTlsReusedLimit = 0.40;
// each run its own port, so no run meets the connections an earlier one left
constexpr int kServerPorts = 16;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The child's side of --run: prints its peak resident memory in MiB.
int RunQueue(char** argv) {
    NetworkOptions options;
    options.reuseConnections = std::strcmp(argv[6], "1") == 0;
    options.caCertFile = argv[7];
    SetNetworkOptions(options);
    const std::u16string base = Utf16(argv[2]);
    OverrideSiteUrlsForTesting(base, base);
    PictureSet set{"run", 0, 0, ReadIdList(argv[5])};
    set.count = set.ids.size();
    ExpectAllDone(RunHeadlessQueue(set, std::atoi(argv[3]), argv[4]), "vantrel");
    std::printf("%.1f\n", ResidentMiB("VmHWM:"));
    return 0;
}

struct Timed {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs the queue and curl as whole processes; a run that fails or leaves a wrong copy ends the
// bench with why.
class Runner {
public:
    Runner(const std::filesystem::path& work, const std::filesystem::path& served,
           std::string trusted)
        : work_(work), served_(served), trusted_(std::move(trusted)), self_(SelfPath()) {}

    Timed Vantrel(const std::string& baseUrl, const PictureSet& set, int threads, bool reuse) {
        const std::filesystem::path out = FreshFolder(work_, "out");
        const PeerRun run = Spawn({self_, "--run", baseUrl, std::to_string(threads), out.string(),
                                   WriteIdList(work_, set).string(), reuse ? "1" : "0", trusted_},
                                  out);
        Check(run, out, set, "vantrel");
        return {run.seconds, std::atof(ReadFile(Output()).c_str())};
    }

    Timed Curl(const std::string& baseUrl, const PictureSet& set) {
        const std::filesystem::path out = FreshFolder(work_, "out");
        const std::string url = baseUrl + "/forum/pic/item/" + set.ids.front() + ".jpg";
        const PeerRun run =
            Spawn({"curl", "-s", "--tlsv1.3", "--cacert", trusted_, "--remote-name-all", url}, out);
        Check(run, out, set, "curl");
        return {run.seconds, 0};
    }

private:
    std::filesystem::path Errors() const { return work_ / "errors.log"; }
    std::filesystem::path Output() const { return work_ / "output.txt"; }

    PeerRun Spawn(std::vector<std::string> arguments, const std::filesystem::path& folder) {
        return SpawnPeer({std::move(arguments), folder, {}, Errors(), Output()});
    }

    void Check(const PeerRun& run, const std::filesystem::path& out, const PictureSet& set,
               const char* who) const {
        const std::string fault =
            run.succeeded ? FaultInCopies(out, set, served_) : "failed: " + ReadFile(Errors());
        std::filesystem::remove_all(out);
        if (!fault.empty()) {
            std::fprintf(stderr, "%s: %s\n", who, fault.c_str());
            std::exit(1);
        }
    }

    std::filesystem::path work_;
    std::filesystem::path served_;
    std::string trusted_;
    std::string self_;
};

void MeasureLarge(Runner& runner, GoalReport& report, NginxServer& tls, const PictureSet& set,
                  int runs) {
    std::vector<double> vantrel, curl, ratios;
    double peak = 0;
    for (int r = 0; r < runs; ++r) {
        const Timed ours = runner.Vantrel(tls.NextBaseUrl(), set, 1, true);
        const Timed theirs = runner.Curl(tls.NextBaseUrl(), set);
        vantrel.push_back(ours.seconds);
        curl.push_back(theirs.seconds);
        ratios.push_back(ours.seconds / theirs.seconds);
        peak = std::max(peak, ours.peakMiB);
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "one 100 MiB picture over HTTPS (TLS 1.3): vantrel %.3f s, curl %.3f s, vantrel "
                  "peak resident %.1f MiB",
                  Median(vantrel), Median(curl), peak);
    report.Figure(line);
    report.Ratio("one 100 MiB picture over HTTPS: vantrel / curl", Median(ratios), 1,
                 kLargeCurlLimit);
    report.Limit("one 100 MiB picture over HTTPS: resident memory", peak, kLargeMemoryLimitMiB,
                 " MiB");
}

// Reused connections against fresh ones, run by run in turn from the server at next().
template <typename NextUrl>
void MeasureReuse(Runner& runner, GoalReport& report, const std::string& what,
                  const PictureSet& set, int runs, NextUrl next, double limit) {
    std::vector<double> reused, fresh, ratios;
    for (int r = 0; r < runs; ++r) {
        // the order alternates, so neither side always runs on a warmer machine
        double pair[2] = {0, 0};
        for (const bool reuse : {r % 2 == 0, r % 2 != 0}) {
            pair[reuse ? 0 : 1] = runner.Vantrel(next(), set, kSetCThreads, reuse).seconds;
        }
        reused.push_back(pair[0]);
        fresh.push_back(pair[1]);
        ratios.push_back(pair[0] / pair[1]);
    }
    char line[200];
    std::snprintf(line, sizeof line, "%s: reused %.3f s, a connection per picture %.3f s",
                  what.c_str(), Median(reused), Median(fresh));
    report.Figure(line);
    report.Ratio(what + ": reused / a connection per picture", Median(ratios), 1, limit);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::strcmp(argv[1], "--run") == 0) {
        return RunQueue(argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string rows = argc > 2 ? argv[2] : "9,10,11";
    const auto wanted = [&rows](const std::string& row) {
        return ("," + rows + ",").find("," + row + ",") != std::string::npos;
    };

    TempFolder temp("vantrel-transport");
    const std::filesystem::path root = temp.Path() / "www";
    const PictureSet large = WritePictureSet(root, "L", 1, 100 * kMiB);
    const PictureSet setC = WritePictureSet(root, "C", 20000, 8 * kKiB);
    const LoopbackAuthority authority;
    const LoopbackAuthority::Certificate certificate =
        authority.Issue(LoopbackAuthority::Leaf::Good);
    const std::filesystem::path trusted = temp.Path() / "authority.pem";
    std::ofstream(trusted) << authority.RootPem();
    std::ofstream(temp.Path() / "server.pem") << certificate.certificatePem;
    std::ofstream(temp.Path() / "server.key") << certificate.keyPem;
    NginxServer plain(root, temp.Path() / "nginx-plain", kServerPorts, {true, "", ""});
    NginxServer tls(
        root, temp.Path() / "nginx-tls", kServerPorts,
        {true, (temp.Path() / "server.pem").string(), (temp.Path() / "server.key").string()});
    Runner runner(temp.Path(), root, trusted.string());

    std::printf(
        "nginx on 127.0.0.1 keeping connections; every run a whole process, start to exit; "
        "the median of %d repetitions; every copy checked\n",
        runs);
    int status = 0;
    if (wanted("9")) {
        GoalReport p9("P9");
        MeasureLarge(runner, p9, tls, large, runs);
        status |= p9.Finish();
    }
    if (wanted("10")) {
        GoalReport p10("P10");
        MeasureReuse(
            runner, p10, "set C (20000 x 8 KiB), 15 threads, loopback", setC, runs,
            [&plain] { return plain.NextBaseUrl(); }, kReusedLimit);
        status |= p10.Finish();
    }
    if (wanted("11")) {
        GoalReport p11("P11");
        const DelayRelay plainRelay(plain.Port(), kRelayDelay);
        const DelayRelay tlsRelay(tls.Port(), kRelayDelay);
        MeasureReuse(
            runner, p11, "set C, 15 threads, 2 ms each way, HTTP", setC, runs,
            [&plainRelay] { return "http://127.0.0.1:" + std::to_string(plainRelay.Port()); },
            kRelayedReusedLimit);
        MeasureReuse(
            runner, p11, "set C, 15 threads, 2 ms each way, HTTPS", setC, runs,
            [&tlsRelay] { return "https://127.0.0.1:" + std::to_string(tlsRelay.Port()); },
            kRelayedTlsReusedLimit);
        status |= p11.Finish();
    }
    return status;
}
