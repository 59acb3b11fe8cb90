// One hostile case through the download engine, in a process of its own so that its peak memory
// is its own. Prints what the rows ended as, the time taken and the peak resident memory.
//   hostile_case_runner SCRATCH FORUM_URL pictures URL...
//   hostile_case_runner SCRATCH FORUM_URL pictures-named URL...
//   hostile_case_runner SCRATCH FORUM_URL album BAR
// "--threads N" after FORUM_URL runs N download threads instead of 5.
// Downloads go to SCRATCH/downloads, the settings folder is SCRATCH/config. pictures-named
// writes through named temporaries, as on a file system without unnamed files. The runner
// starts as the program does (stale settings temporaries removed) and saves its settings once.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "download/download_queue.h"
#include "download/picture_file.h"
#include "download/row_status.h"
#include "net/web_client.h"
#include "settings/ensure_folder.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_folders.h"
#include "settings/settings_temporaries.h"
#include "site/album_page.h"
#include "site/picture_list.h"
#include "site/site_urls.h"
#include "support/queued_at.h"
#include "support/quiet_queue_monitor.h"
#include "support/recording_folder_opener.h"

namespace {

constexpr int kThreads = 5;
constexpr int kTimeoutSeconds = 10;

long PeakResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// One line per row: a control character in a name must not end the line.
std::string Escaped(const std::u16string& text) {
    std::string escaped;
    for (const char byte : FileSystemPath(text)) {
        const auto unit = static_cast<unsigned char>(byte);
        if (unit < 0x20 || byte == '\\') {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", unit);
            escaped += code;
        } else {
            escaped += byte;
        }
    }
    return escaped;
}

bool RowEnded(const DownloadQueue& queue, std::size_t row) {
    const std::u16string progress = queue.CellText(row, kProgressColumn);
    return progress == u"完成" || progress == u"失败";
}

void WaitForRows(const DownloadQueue& queue) {
    for (std::size_t row = 0; row < queue.RowCount();) {
        if (RowEnded(queue, row)) {
            ++row;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

void QueueAlbums(DownloadQueue& queue, const std::u16string& barName) {
    WebClient client;
    client.SetTimeouts(kTimeoutSeconds * 1000);
    std::vector<AlbumRecord> albums;
    AlbumTotals totals;
    ReadAlbumPage(client, 1, barName, albums, totals);
    std::printf("albums %zu\n", albums.size());
    for (const AlbumRecord& album : albums) {
        ReadAlbumPictures(client, album, album.pictureCount,
                          [&queue, &album](const std::vector<PictureRecord>& pictures) {
                              for (const PictureRecord& picture : pictures) {
                                  queue.AddEntry({picture, album.barName, {}, album.albumId});
                              }
                          });
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    int threads = kThreads;
    if (args.size() > 4 && args[3] == "--threads") {
        threads = std::atoi(args[4].c_str());
        args.erase(args.begin() + 3, args.begin() + 5);
    }
    if (args.size() < 5) {
        std::fprintf(stderr,
                     "usage: hostile_case_runner SCRATCH FORUM_URL [--threads N] "
                     "pictures|pictures-named|album ...\n");
        return 2;
    }
    const std::string& scratch = args[1];
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    const std::u16string forum = PathText(args[2]);
    const std::string& mode = args[3];
    Settings& settings = GetSettings();
    settings.setThreadCount(threads);
    settings.setTimeoutSeconds(kTimeoutSeconds);
    settings.setDownloadFolder(PathText(scratch + "/downloads"));
    EnsureFolder(DataFolder(settings));
    RemoveStaleSettingsTemporaries(settings);
    SaveSettings(settings);
    OverrideSiteUrlsForTesting(forum, forum);
    ForceNamedPictureTemporariesForTesting(mode == "pictures-named");

    QuietQueueMonitor monitor;
    RecordingFolderOpener folders;
    DownloadQueue queue(monitor, folders);
    queue.SetThreadCount(threads);
    const auto start = std::chrono::steady_clock::now();
    if (mode == "album") {
        QueueAlbums(queue, PathText(args[4]));
    } else {
        for (std::size_t i = 4; i < args.size(); ++i) {
            queue.AddEntry(QueuedAt(PathText(args[i]), u"picture " + PathText(std::to_string(i))));
        }
    }
    if (queue.RowCount() > 0) {
        queue.StartDownloads();
        WaitForRows(queue);
    }
    for (std::size_t row = 0; row < queue.RowCount(); ++row) {
        std::printf("row %s\t%d\t%s\n", Escaped(queue.CellText(row, kProgressColumn)).c_str(),
                    static_cast<int>(queue.Failure(row).kind),
                    Escaped(queue.CellText(row, kTargetColumn)).c_str());
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("seconds %.2f\npeak-kib %ld\n", seconds.count(), PeakResidentKib());
    return 0;
}
