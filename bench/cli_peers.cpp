// P8: vantrel-get's one-key run of set C (20,000 x 8 KiB) at 15 threads against the engine
// doing the same job, each timed as a whole process, in turn, into empty folders, every copy
// checked; each ratio is the median of the rounds' ratios, as in P1. The pictures come from nginx;
// the bar's album page and picture lists come from a small forum served here.
//
// The peer is the core doing what vantrel-get's man page asks of it, as the window's one-key run
// does: the walk of the album page and picture lists (QueueOneKey), a queue kept in a fresh
// database (the lasting queue and the archive), then the run. Whatever vantrel-get spends beyond
// it is its own. The goal holds vantrel-get to P1's engine (addresses handed over, no store) as
// well, so the price of the walk and the store stays in the goal.
//
//   cli_peers [repetitions]
//   cli_peers --one-key FORUM_URL IMAGE_URL THREADS FOLDER    (the peer: one run, in a child)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <unistd.h>

#include "download/download_queue.h"
#include "net/web_client.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "site/album_queueing.h"
#include "site/site_urls.h"
#include "store/vantrel_store.h"
#include "support/bench_monitor.h"
#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/peer_command.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/recording_folder_opener.h"
#include "support/served_copies.h"
#include "support/temp_folder.h"
#include "support/url_lists.h"

namespace {

constexpr std::size_t kPictures = 20000;
constexpr std::size_t kBytes = 8 * 1024;
constexpr int kThreads = 15;
constexpr double kLimit = 1.05;
constexpr int kPicturesPerList = 200;
constexpr auto kRunTimeout = std::chrono::seconds(600);

// One bar with one album holding the whole set, as the album page and picture lists show it.
class SetForum {
public:
    SetForum(const PictureSet& set, const std::string& imageUrl) : set_(set) {
        server_.Get("/photo/g", [this, imageUrl](const httplib::Request&, httplib::Response& res) {
            res.set_content(AlbumPage(imageUrl), "text/html; charset=utf-8");
        });
        server_.Get("/photo/g/bw/picture/list",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        const int page = std::atoi(req.get_param_value("pn").c_str());
                        const int count = std::atoi(req.get_param_value("pe").c_str());
                        res.set_content(PictureList(page, count), "application/json");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // bound and listening already: requests wait in the backlog until the loop accepts them
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SetForum() {
        server_.stop();
        thread_.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::string AlbumPage(const std::string& imageUrl) const {
        const std::string count = std::to_string(set_.count);
        return "<span class=\"catalog_a_amount\">(1)</span>"
               "<div class=\"picture_amount_total\">共有图片 " +
               count +
               " 张</div>"
               "<a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" "
               "href=\"/p/8001\"><img src=\"" +
               imageUrl +
               "/forum/cover.jpg\"/>"
               "<span class=\"grbm_ele_pic_amount \">" +
               count +
               "</span></a>"
               "<a class=\"grbm_ele_title\" title=\"set\">set</a>";
    }

    std::string PictureList(int page, int count) const {
        std::string list = "{\"data\":{\"pic_list\":[";
        const std::size_t first =
            static_cast<std::size_t>(std::max(page - 1, 0)) * kPicturesPerList;
        for (std::size_t i = first;
             i < first + static_cast<std::size_t>(std::max(count, 0)) && i < set_.ids.size(); ++i) {
            const std::string& id = set_.ids[i];
            list += (i > first ? "," : "") + std::string("{\"pic_id\":\"") + id +
                    "\",\"descr\":\"" + id + "\",\"murl\":\"m\",\"purl\":\"p\"}";
        }
        return list + "]}}";
    }

    const PictureSet& set_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The child's side of --one-key. The database lands where vantrel-get keeps it, in the config
// folder the parent made fresh for this run.
int RunOneKey(char** argv) {
    OverrideSiteUrlsForTesting(Utf16(argv[2]), Utf16(argv[3]));
    ShareProgramFolders(u"vantrel");
    DownloadInto(argv[5]);
    const VantrelStore::Opened store =
        VantrelStore::Open(VantrelStore::PathIn(DataFolder(GetSettings())));
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    DownloadQueue queue(monitor, folders, store.store.get());
    queue.SetThreadCount(std::atoi(argv[4]));
    WebClient client;
    std::vector<AlbumRecord> albums;
    AlbumTotals totals;
    const QueuePicture add = [&queue](const PictureRecord& picture, const AlbumRecord& album) {
        queue.AddEntry({picture, album.barName, {}, album.albumId});
    };
    if (!QueueOneKey(client, u"bar", kPictures, albums, totals, add, [] { return false; })) {
        std::fprintf(stderr, "the forum did not answer\n");
        return 1;
    }
    queue.StartDownloads();
    if (!monitor.WaitUntilStopped(kRunTimeout)) {
        std::fprintf(stderr, "the one-key run did not report\n");
        return 1;
    }
    ExpectAllDone(RowsOutcome(queue, 0, monitor.End()), "one-key engine");
    return 0;
}

std::string Beside(const std::string& program) {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        std::perror("/proc/self/exe");
        std::exit(1);
    }
    return (std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(length)))
                .parent_path() /
            program)
        .string();
}

// One timed run; the bench ends when a run fails or leaves a wrong copy.
double Timed(const PeerCommand& command, const std::filesystem::path& out, const PictureSet& set,
             const std::filesystem::path& served, const char* who) {
    const PeerRun run = SpawnPeer(command);
    const std::string fault =
        run.succeeded ? FaultInCopies(out, set, served) : std::string("the run failed");
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", who, fault.c_str());
        std::exit(1);
    }
    std::filesystem::remove_all(out);
    return run.seconds;
}

// The median of the rounds' ratios: a round's programs run close together, so a machine whose
// speed drifts between rounds moves both sides of a ratio alike.
double MedianRatio(const std::vector<double>& measured, const std::vector<double>& peer) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < measured.size() && i < peer.size(); ++i) {
        ratios.push_back(measured[i] / peer[i]);
    }
    return Median(ratios);
}

// The three programs of a round, each run into its own empty folders.
class Round {
public:
    Round(const std::filesystem::path& work, const std::filesystem::path& served,
          const PictureSet& set, NginxServer& nginx)
        : work_(work),
          served_(served),
          set_(set),
          nginx_(nginx),
          ids_(WriteIdList(work, set)),
          self_(Beside("cli_peers")),
          engine_(Beside("download_run_peers")),
          cli_(Beside("vantrel_get_bench")) {}

    double AddressedEngine() {
        const std::filesystem::path out = FreshFolder(work_, "out");
        return Timed({{engine_, "--run", nginx_.NextBaseUrl(), std::to_string(kThreads),
                       out.string(), ids_.string()},
                      out,
                      {},
                      work_ / "engine.log",
                      {}},
                     out, "engine");
    }

    double OneKeyEngine() {
        FreshConfig();
        const std::string imageUrl = nginx_.NextBaseUrl();
        const SetForum forum(set_, imageUrl);
        const std::filesystem::path out = FreshFolder(work_, "one-key-out");
        return Timed({{self_, "--one-key", forum.BaseUrl(), imageUrl, std::to_string(kThreads),
                       out.string()},
                      out,
                      {},
                      work_ / "one-key.log",
                      {}},
                     out, "one-key engine");
    }

    double VantrelGet() {
        FreshConfig();
        const std::string imageUrl = nginx_.NextBaseUrl();
        const SetForum forum(set_, imageUrl);
        const std::filesystem::path out = FreshFolder(work_, "cli-out");
        return Timed({{cli_, forum.BaseUrl(), imageUrl, "bar", "--first", std::to_string(kPictures),
                       "--threads", std::to_string(kThreads), "--folder", out.string(), "--quiet"},
                      out,
                      {},
                      work_ / "cli.log",
                      {}},
                     out, "vantrel-get");
    }

private:
    // no stored queue or archive carries over from an earlier run
    void FreshConfig() const {
        const std::filesystem::path config = FreshFolder(work_, "config");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }

    double Timed(const PeerCommand& command, const std::filesystem::path& out,
                 const char* who) const {
        return ::Timed(command, out, set_, served_, who);
    }

    std::filesystem::path work_;
    std::filesystem::path served_;
    const PictureSet& set_;
    NginxServer& nginx_;
    std::filesystem::path ids_;
    std::string self_;
    std::string engine_;
    std::string cli_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--one-key") {
        return RunOneKey(argv);
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TempFolder temp("vantrel-p8");
    const std::filesystem::path root = temp.Path() / "www";
    const PictureSet set = WritePictureSet(root, "C", kPictures, kBytes);
    NginxServer nginx(root, temp.Path() / "nginx", 3 * repetitions);
    Round round(temp.Path(), root, set, nginx);

    GoalReport report("P8");
    report.Figure(
        "set C (20000 x 8 KiB), 15 threads, nginx on 127.0.0.1; each run a whole process; "
        "each ratio the median of " +
        std::to_string(repetitions) + " rounds' ratios, the order turning each round");
    report.Figure(
        "one-key engine: the core's one-key walk of the forum, its queue in a fresh database, "
        "the run; engine (P1): the addresses handed over, no database");
    std::vector<double> addressed;
    std::vector<double> oneKey;
    std::vector<double> cli;
    for (int run = 0; run < repetitions; ++run) {
        for (int turn = 0; turn < 3; ++turn) {
            switch ((run + turn) % 3) {
                case 0:
                    addressed.push_back(round.AddressedEngine());
                    break;
                case 1:
                    oneKey.push_back(round.OneKeyEngine());
                    break;
                default:
                    cli.push_back(round.VantrelGet());
                    break;
            }
        }
        report.Figure("round " + std::to_string(run + 1) + ": engine (P1) " +
                      std::to_string(addressed.back()) + " s, one-key engine " +
                      std::to_string(oneKey.back()) + " s, vantrel-get " +
                      std::to_string(cli.back()) + " s");
    }
    report.Figure(
        "one-key engine / engine (P1): " + std::to_string(MedianRatio(oneKey, addressed)) +
        " (the walk of the forum and the store, which P7 bounds)");
    report.Ratio("vantrel-get --first 20000, set C, 15 threads / engine (P1)",
                 MedianRatio(cli, addressed), 1, kLimit);
    report.Ratio("vantrel-get --first 20000, set C, 15 threads / engine's one-key run",
                 MedianRatio(cli, oneKey), 1, kLimit);
    return report.Finish();
}
