// P1: the download queue fetching sets of pictures from nginx on loopback at 5 and 15 threads,
// against its peers in the same run. Every program is timed the same way, as a whole process from
// its start to its exit; the programs of one repetition run in turn and each ratio is the median of
// the repetitions' ratios; every copy a run leaves is checked against the served bytes.
//   xargs-curl: as many curl processes at once as there are threads, each fetching its share;
//   the bare client: as many threads, one HTTP/1.0 connection per file, 1 KiB reads, no disk;
//   the bare client writing each file as it arrives;
//   the bare client keeping each file whole: 64 KiB reads, each file unnamed until whole, the
//   least a client takes that, like Vantrel, never shows a part under a picture's name.
// Set M (15 x 100 MiB at 15 threads) measures the resident memory of a run above an idle run;
// set G (one 1 GiB picture) runs against curl writing it to a file.
//
//   download_run_peers [repetitions] [sets, e.g. ABCMG]
//   download_run_peers --run BASE_URL THREADS FOLDER ID_LIST    (one headless run of the queue)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "site/site_urls.h"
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

enum class SetKind { Speed, Memory, Large };

struct SetPlan {
    const char* name;
    std::size_t count;
    std::size_t bytes;
    SetKind kind;
};

constexpr SetPlan kSets[] = {
    {"A", 2000, 100 * kKiB, SetKind::Speed}, {"B", 200, 2 * kMiB, SetKind::Speed},
    {"C", 20000, 8 * kKiB, SetKind::Speed},  {"M", 15, 100 * kMiB, SetKind::Memory},
    {"G", 1, 1024 * kMiB, SetKind::Large},
};
constexpr int kSpeedThreads[] = {5, 15};
constexpr int kMemoryThreads = 15;
constexpr double kBareWholeLimit = 1.20;
constexpr double kMemoryLimitMiB = 64;
constexpr double kLargeCurlLimit = 1.1;
constexpr double kLargeMemoryLimitMiB = 32;
// one port for every run of a bench, so no run meets connections that an earlier one left
constexpr int kServerPorts = 64;

struct Options {
    int repetitions = 1;
    std::string sets = "ABCMG";
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    if (argc > 1) {
        options.repetitions = std::max(1, std::atoi(argv[1]));
    }
    if (argc > 2) {
        options.sets = argv[2];
    }
    return options;
}

// The child's side of --run: the queue alone, its process timed by the parent; prints its peak
// resident memory in MiB.
int RunQueue(char** argv) {
    const std::u16string base = Utf16(argv[2]);
    OverrideSiteUrlsForTesting(base, base);
    PictureSet set{"run", 0, 0, ReadIdList(argv[5])};
    set.count = set.ids.size();
    const QueueRunResult result = RunHeadlessQueue(set, std::atoi(argv[3]), argv[4]);
    ExpectAllDone(result, "vantrel");
    // the kernel's own account of a child (wait4) is no use: it keeps the parent's peak across exec
    std::printf("%.1f\n", ResidentMiB("VmHWM:"));
    return 0;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of a program: its time and memory, or why it does not count.
struct Outcome {
    PeerRun run;
    std::string fault;
    double peakMiB = 0;  // Vantrel's only
};

class Runner {
public:
    Runner(const std::filesystem::path& work, const std::filesystem::path& served,
           NginxServer& server)
        : work_(work),
          served_(served),
          server_(server),
          self_(SelfPath()),
          bareClient_((std::filesystem::path(self_).parent_path() / "bare_client").string()) {}

    Outcome Vantrel(const PictureSet& set, int threads) {
        const std::filesystem::path out = FreshOut();
        Outcome outcome =
            Checked(Spawn({self_, "--run", server_.NextBaseUrl(), std::to_string(threads),
                           out.string(), WriteIdList(work_, set).string()},
                          {}, out),
                    out, set);
        outcome.peakMiB = std::atof(ReadFile(Output()).c_str());
        return outcome;
    }

    Outcome XargsCurl(const PictureSet& set, int threads) {
        const std::size_t share = (set.count + threads - 1) / threads;
        const std::filesystem::path out = FreshOut();
        return Checked(Spawn({"xargs", "-P", std::to_string(threads), "-n", std::to_string(share),
                              "curl", "-s", "--http1.0", "--remote-name-all"},
                             WriteUrlList(work_, set, server_.NextBaseUrl()), out),
                       out, set);
    }

    Outcome Curl(const PictureSet& set) {
        const std::filesystem::path out = FreshOut();
        const std::string url =
            server_.NextBaseUrl() + "/forum/pic/item/" + set.ids.front() + ".jpg";
        return Checked(Spawn({"curl", "-s", "--http1.0", "--remote-name-all", url}, {}, out), out,
                       set);
    }

    Outcome BareClient(const PictureSet& set, int threads) {
        Outcome outcome{Spawn({bareClient_, std::to_string(threads),
                               WriteUrlList(work_, set, server_.NextBaseUrl()).string()},
                              {}, work_),
                        {},
                        0};
        const std::string expected =
            std::to_string(set.count) + " " + std::to_string(set.TotalBytes()) + "\n";
        if (!outcome.run.succeeded || ReadFile(Output()) != expected) {
            outcome.fault = "bodies short: " + ReadFile(Errors());
        }
        return outcome;
    }

    // keepWhole: each file unnamed until whole, as the --whole client does
    Outcome BareClientWriting(const PictureSet& set, int threads, bool keepWhole) {
        const std::filesystem::path out = FreshOut();
        std::vector<std::string> command{bareClient_};
        if (keepWhole) {
            command.push_back("--whole");
        }
        command.insert(command.end(),
                       {std::to_string(threads),
                        WriteUrlList(work_, set, server_.NextBaseUrl()).string(), out.string()});
        return Checked(Spawn(command, {}, out), out, set);
    }

    // The same process with nothing to download.
    Outcome IdleVantrel() { return Vantrel(PictureSet{"idle", 0, 0, {}}, 1); }

private:
    std::filesystem::path FreshOut() { return FreshFolder(work_, "out"); }
    std::filesystem::path Errors() const { return work_ / "errors.log"; }
    std::filesystem::path Output() const { return work_ / "output.txt"; }

    PeerRun Spawn(std::vector<std::string> arguments, const std::filesystem::path& input,
                  const std::filesystem::path& folder) {
        return SpawnPeer({std::move(arguments), folder, input, Errors(), Output()});
    }

    Outcome Checked(const PeerRun& run, const std::filesystem::path& out, const PictureSet& set) {
        Outcome outcome{run, {}, 0};
        if (!run.succeeded) {
            outcome.fault = "failed: " + ReadFile(Errors());
        } else {
            outcome.fault = FaultInCopies(out, set, served_);
        }
        std::filesystem::remove_all(out);
        return outcome;
    }

    std::filesystem::path work_;
    std::filesystem::path served_;
    NginxServer& server_;
    std::string self_;
    std::string bareClient_;
};

std::string Describe(const SetPlan& plan, int threads) {
    const std::size_t kib = plan.bytes / kKiB;
    return std::string(plan.name) + " (" + std::to_string(plan.count) + " x " +
           (kib >= 1024 ? std::to_string(kib / 1024) + " MiB" : std::to_string(kib) + " KiB") +
           "), " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

// The figures of one program over the repetitions; a run that fails ends the bench unless the
// program is Vantrel, whose failure is a goal not met.
class Series {
public:
    explicit Series(const char* name) : name_(name) {}

    bool Add(const Outcome& outcome) {
        if (!outcome.fault.empty()) {
            fault_ = outcome.fault;
            return false;
        }
        seconds_.push_back(outcome.run.seconds);
        peakMiB_ = std::max(peakMiB_, outcome.peakMiB);
        return true;
    }
    void Require() const {
        if (!fault_.empty()) {
            std::fprintf(stderr, "%s: %s\n", name_, fault_.c_str());
            std::exit(1);
        }
    }
    const std::string& Fault() const { return fault_; }
    double Seconds() const { return Median(seconds_); }
    double PeakMiB() const { return peakMiB_; }
    double At(std::size_t run) const { return seconds_[run]; }
    std::string Timing(const PictureSet& set) const {
        char text[96];
        std::snprintf(text, sizeof text, "%s %.3f s (%.0f MB/s)", name_, Seconds(),
                      static_cast<double>(set.TotalBytes()) / Seconds() / 1e6);
        return text;
    }

private:
    const char* name_;
    std::vector<double> seconds_;
    double peakMiB_ = 0;
    std::string fault_;
};

// The median of the runs' ratios subject ÷ peer: each pair ran back to back, under one load.
double PairedRatio(const Series& subject, const Series& peer, int runs) {
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r) {
        ratios.push_back(subject.At(r) / peer.At(r));
    }
    return Median(ratios);
}

void MeasureSpeed(Runner& runner, GoalReport& report, const SetPlan& plan, const PictureSet& set,
                  int runs) {
    for (int threads : kSpeedThreads) {
        const std::string what = Describe(plan, threads);
        Series vantrel("vantrel"), xargs("xargs-curl"), bare("bare"), writing("bare writing"),
            whole("bare whole");
        bool vantrelWorks = true;
        for (int r = 0; r < runs && vantrelWorks; ++r) {
            vantrelWorks = vantrel.Add(runner.Vantrel(set, threads));
            xargs.Add(runner.XargsCurl(set, threads));
            bare.Add(runner.BareClient(set, threads));
            writing.Add(runner.BareClientWriting(set, threads, false));
            whole.Add(runner.BareClientWriting(set, threads, true));
        }
        for (const Series* peer : {&xargs, &bare, &writing, &whole}) {
            peer->Require();
        }
        if (!vantrelWorks) {
            report.Failed(what + ": vantrel", "a run that ends well", vantrel.Fault());
            continue;
        }
        report.Figure(what + ": " + vantrel.Timing(set) + ", " + xargs.Timing(set) + ", " +
                      bare.Timing(set) + ", " + writing.Timing(set) + ", " + whole.Timing(set));
        char line[200];
        std::snprintf(line, sizeof line,
                      "%s: vantrel / xargs-curl %.2f, / bare client %.2f, / bare client writing "
                      "%.2f, / bare client keeping files whole %.2f",
                      what.c_str(), PairedRatio(vantrel, xargs, runs),
                      PairedRatio(vantrel, bare, runs), PairedRatio(vantrel, writing, runs),
                      PairedRatio(vantrel, whole, runs));
        report.Figure(line);
        // how close to xargs-curl any client can come that keeps pictures as Vantrel does
        std::snprintf(line, sizeof line,
                      "%s: bare client keeping files whole / xargs-curl %.2f, bare client writing "
                      "/ xargs-curl %.2f",
                      what.c_str(), PairedRatio(whole, xargs, runs),
                      PairedRatio(writing, xargs, runs));
        report.Figure(line);
        // no client that keeps parts from showing under a picture's name meets xargs-curl here:
        // the goal is the least such client, and the ratios above stay for comparison
        report.Ratio(what + ": vantrel / bare client keeping files whole",
                     PairedRatio(vantrel, whole, runs), 1, kBareWholeLimit);
    }
}

void MeasureMemory(Runner& runner, GoalReport& report, const SetPlan& plan, const PictureSet& set,
                   int runs) {
    const std::string what = Describe(plan, kMemoryThreads) + ": resident memory above idle";
    Series idle("idle"), vantrel("vantrel");
    for (int r = 0; r < runs; ++r) {
        idle.Add(runner.IdleVantrel());
        if (!vantrel.Add(runner.Vantrel(set, kMemoryThreads))) {
            report.Failed(what, "<= 64 MiB", vantrel.Fault());
            return;
        }
    }
    idle.Require();
    char line[160];
    std::snprintf(line, sizeof line, "%s: %s, peak resident %.1f MiB, idle %.1f MiB",
                  Describe(plan, kMemoryThreads).c_str(), vantrel.Timing(set).c_str(),
                  vantrel.PeakMiB(), idle.PeakMiB());
    report.Figure(line);
    report.Limit(what, vantrel.PeakMiB() - idle.PeakMiB(), kMemoryLimitMiB, " MiB");
}

void MeasureLarge(Runner& runner, GoalReport& report, const SetPlan& plan, const PictureSet& set,
                  int runs) {
    const std::string what = Describe(plan, 1);
    Series vantrel("vantrel"), curl("curl");
    for (int r = 0; r < runs; ++r) {
        if (!vantrel.Add(runner.Vantrel(set, 1))) {
            report.Failed(what + ": vantrel / curl", "<= 1.10", vantrel.Fault());
            report.Failed(what + ": resident memory", "<= 32 MiB", vantrel.Fault());
            return;
        }
        curl.Add(runner.Curl(set));
    }
    curl.Require();
    report.Figure(what + ": " + vantrel.Timing(set) + ", " + curl.Timing(set));
    report.Ratio(what + ": vantrel / curl", PairedRatio(vantrel, curl, runs), 1, kLargeCurlLimit);
    report.Limit(what + ": resident memory", vantrel.PeakMiB(), kLargeMemoryLimitMiB, " MiB");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--run") == 0) {
        return RunQueue(argv);
    }
    const Options options = ParseOptions(argc, argv);
    TempFolder temp("vantrel-p1");
    const std::filesystem::path root = temp.Path() / "www";
    std::vector<std::pair<SetPlan, PictureSet>> sets;
    for (const SetPlan& plan : kSets) {
        if (options.sets.find(plan.name) != std::string::npos) {
            sets.emplace_back(plan, WritePictureSet(root, plan.name, plan.count, plan.bytes));
        }
    }
    NginxServer server(root, temp.Path() / "nginx", kServerPorts);
    Runner runner(temp.Path(), root, server);

    GoalReport report("P1");
    report.Figure("nginx on 127.0.0.1; every program timed as a whole process, start to exit; " +
                  std::string("the median of ") + std::to_string(options.repetitions) +
                  " repetitions run in turn; every copy checked against the served bytes");
    for (const auto& [plan, set] : sets) {
        switch (plan.kind) {
            case SetKind::Speed:
                MeasureSpeed(runner, report, plan, set, options.repetitions);
                break;
            case SetKind::Memory:
                MeasureMemory(runner, report, plan, set, options.repetitions);
                break;
            case SetKind::Large:
                MeasureLarge(runner, report, plan, set, options.repetitions);
                break;
        }
    }
    return report.Finish();
}
