// P8: vantrel-get's one-key run of set C (20,000 x 8 KiB) at 15 threads against the headless
// engine's run of the same set in P1 (download_run_peers --run), each timed as a whole process,
// in turn, into empty folders, every copy checked. The pictures come from nginx; vantrel-get also
// reads the bar's album page and picture lists from a small forum served here.
//
//   cli_peers [repetitions]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <unistd.h>

#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/peer_command.h"
#include "support/picture_set.h"
#include "support/served_copies.h"
#include "support/temp_folder.h"
#include "support/url_lists.h"

namespace {

constexpr std::size_t kPictures = 20000;
constexpr std::size_t kBytes = 8 * 1024;
constexpr int kThreads = 15;
constexpr double kLimit = 1.05;
constexpr int kPicturesPerList = 200;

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

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TempFolder temp("vantrel-p8");
    const std::filesystem::path root = temp.Path() / "www";
    const PictureSet set = WritePictureSet(root, "C", kPictures, kBytes);
    NginxServer nginx(root, temp.Path() / "nginx", 2 * repetitions);
    const std::filesystem::path ids = WriteIdList(temp.Path(), set);
    const std::string engine = Beside("download_run_peers");
    const std::string cli = Beside("vantrel_get_bench");

    GoalReport report("P8");
    report.Figure(
        "set C (20000 x 8 KiB), 15 threads, nginx on 127.0.0.1; each run a whole "
        "process; the median of " +
        std::to_string(repetitions) + " runs in turn");
    std::vector<double> engineSeconds;
    std::vector<double> cliSeconds;
    for (int run = 0; run < repetitions; ++run) {
        const std::filesystem::path out = FreshFolder(temp.Path(), "out");
        engineSeconds.push_back(Timed({{engine, "--run", nginx.NextBaseUrl(),
                                        std::to_string(kThreads), out.string(), ids.string()},
                                       out,
                                       {},
                                       temp.Path() / "engine.log",
                                       {}},
                                      out, set, root, "engine"));
        // a fresh config folder each time: no stored queue or archive carries over
        const std::filesystem::path config = FreshFolder(temp.Path(), "config");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const std::string imageUrl = nginx.NextBaseUrl();
        const SetForum forum(set, imageUrl);
        const std::filesystem::path cliOut = FreshFolder(temp.Path(), "cli-out");
        cliSeconds.push_back(
            Timed({{cli, forum.BaseUrl(), imageUrl, "bar", "--first", std::to_string(kPictures),
                    "--threads", std::to_string(kThreads), "--folder", cliOut.string(), "--quiet"},
                   cliOut,
                   {},
                   temp.Path() / "cli.log",
                   {}},
                  cliOut, set, root, "vantrel-get"));
        report.Figure("run " + std::to_string(run + 1) + ": engine " +
                      std::to_string(engineSeconds.back()) + " s, vantrel-get " +
                      std::to_string(cliSeconds.back()) + " s");
    }
    report.Ratio("vantrel-get --first 20000, set C, 15 threads / engine (P1)", Median(cliSeconds),
                 Median(engineSeconds), kLimit);
    return report.Finish();
}
