// P1: the download queue fetching three sets of pictures from nginx on loopback at 1, 5 and 15
// threads, against curl started by xargs and curl's own parallel mode in the same run, each into
// an empty folder.
//
//   download_run_peers [repetitions] [sets, e.g. AC] [vantrel-only]
//
// The repetitions apply where a goal is set (5 and 15 threads); the runs at 1 thread, shown for
// reference, are made once.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "site/site_urls.h"
#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/peer_command.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/temp_folder.h"
#include "support/url_lists.h"

namespace {

constexpr std::size_t kKiB = 1024;

struct SetPlan {
    const char* name;
    std::size_t count;
    std::size_t bytes;
    double xargsLimit;  // at 5 and 15 threads
};

constexpr SetPlan kSets[] = {
    {"A", 2000, 100 * kKiB, 0.75},
    {"B", 200, 2048 * kKiB, 1.3},
    {"C", 20000, 8 * kKiB, 0.75},
};
constexpr int kThreadCounts[] = {1, 5, 15};
constexpr int kGoalThreads = 5;
constexpr double kParallelLimit = 0.5;
// one port for every run of a bench, so no run meets connections that an earlier one left
constexpr int kServerPorts = 64;

struct Options {
    int repetitions = 1;
    std::string sets = "ABC";
    bool peers = true;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    if (argc > 1) {
        options.repetitions = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2) {
        options.sets = argv[2];
    }
    options.peers = !(argc > 3 && std::strcmp(argv[3], "vantrel-only") == 0);
    return options;
}

class Runner {
public:
    Runner(const std::filesystem::path& work, NginxServer& server) : work_(work), server_(server) {}

    double Vantrel(const PictureSet& set, int threads) {
        const std::u16string base = Utf16(server_.NextBaseUrl());
        OverrideSiteUrlsForTesting(base, base);
        const QueueRunResult result = RunHeadlessQueue(set, threads, FreshOut());
        ExpectAllDone(result, "vantrel, set " + set.name);
        return result.seconds;
    }

    double XargsCurl(const PictureSet& set, int threads) {
        const std::filesystem::path urls = WriteUrlList(work_, set, server_.NextBaseUrl());
        return Peer({"xargs", "-P", std::to_string(threads), "-n", "50", "curl", "-s", "--http1.0",
                     "--remote-name-all"},
                    urls, set.count, "xargs-curl");
    }

    double CurlParallel(const PictureSet& set, int threads) {
        const std::filesystem::path config = WriteCurlConfig(work_, set, server_.NextBaseUrl());
        return Peer({"curl", "-s", "--http1.0", "--parallel", "--parallel-max",
                     std::to_string(threads), "--remote-name-all", "-K", config.string()},
                    {}, set.count, "curl --parallel");
    }

private:
    std::filesystem::path FreshOut() { return FreshFolder(work_, "out"); }

    double Peer(std::vector<std::string> arguments, const std::filesystem::path& input,
                std::size_t count, const char* name) {
        const std::filesystem::path out = FreshOut();
        const double seconds =
            RunPeer({std::move(arguments), out, input, work_ / "peer-errors.log"});
        const std::size_t found = CountFiles(out);
        if (found != count) {
            std::fprintf(stderr, "%s left %zu files of %zu\n", name, found, count);
            std::exit(1);
        }
        return seconds;
    }

    std::filesystem::path work_;
    NginxServer& server_;
};

std::string Describe(const SetPlan& plan, int threads) {
    const std::size_t kib = plan.bytes / kKiB;
    return std::string(plan.name) + " (" + std::to_string(plan.count) + " x " +
           (kib >= 1024 ? std::to_string(kib / 1024) + " MiB" : std::to_string(kib) + " KiB") +
           "), " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

std::string Timing(const char* who, double seconds, const PictureSet& set) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.3f s (%.0f MB/s)", who, seconds,
                  static_cast<double>(set.TotalBytes()) / seconds / 1e6);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    TempFolder temp("vantrel-p1");
    const std::filesystem::path root = temp.Path() / "www";
    std::vector<PictureSet> sets;
    std::vector<SetPlan> plans;
    for (const SetPlan& plan : kSets) {
        if (options.sets.find(plan.name) != std::string::npos) {
            sets.push_back(WritePictureSet(root, plan.name, plan.count, plan.bytes));
            plans.push_back(plan);
        }
    }
    NginxServer server(root, temp.Path() / "nginx", kServerPorts);
    Runner runner(temp.Path(), server);

    GoalReport report("P1");
    report.Figure(
        "nginx on 127.0.0.1; wall time from the first AddEntry (or the peer's start) " +
        std::string("to the run's report (or its exit); at 5 and 15 threads the median ") + "of " +
        std::to_string(options.repetitions) + " runs in turn");
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const PictureSet& set = sets[s];
        for (int threads : kThreadCounts) {
            std::vector<double> vantrel, xargs, parallel;
            const int runs = threads >= kGoalThreads ? options.repetitions : 1;
            for (int r = 0; r < runs; ++r) {
                vantrel.push_back(runner.Vantrel(set, threads));
                if (options.peers) {
                    xargs.push_back(runner.XargsCurl(set, threads));
                    parallel.push_back(runner.CurlParallel(set, threads));
                }
            }
            const std::string what = Describe(plans[s], threads);
            if (!options.peers) {
                report.Figure(what + ": " + Timing("vantrel", Median(vantrel), set));
                continue;
            }
            report.Figure(what + ": " + Timing("vantrel", Median(vantrel), set) + ", " +
                          Timing("xargs-curl", Median(xargs), set) + ", " +
                          Timing("curl --parallel", Median(parallel), set));
            if (threads >= kGoalThreads) {
                report.Ratio(what + ": vantrel / xargs-curl", Median(vantrel), Median(xargs),
                             plans[s].xargsLimit);
                report.Ratio(what + ": vantrel / curl --parallel", Median(vantrel),
                             Median(parallel), kParallelLimit);
            }
        }
    }
    std::filesystem::remove_all(temp.Path() / "out");
    return report.Finish();
}
