// The download engine over a lasting queue, as the program runs it, for queue_kill_test: started
// with a store, a download folder and a thread count, it restores the stored queue, fetches what
// waits and ends once the run has reported. With "add" and picture addresses it only adds them to
// the queue and ends, storing them.
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "download/download_queue.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "store/vantrel_store.h"
#include "support/queued_at.h"
#include "support/recording_folder_opener.h"
#include "support/recording_queue_monitor.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    const std::u16string storePath = PathText(argv[1]);
    GetSettings().setDownloadFolder(PathText(argv[2]));
    GetSettings().setTimeoutSeconds(10);
    std::unique_ptr<VantrelStore> store = VantrelStore::Open(storePath).store;
    if (!store) {
        return 3;
    }
    RecordingQueueMonitor monitor;
    RecordingFolderOpener folders;
    DownloadQueue queue(monitor, folders, store.get());
    queue.SetThreadCount(std::atoi(argv[3]));
    if (argc > 4 && std::string(argv[4]) == "add") {
        for (int i = 5; i < argc; ++i) {
            const std::u16string url = PathText(argv[i]);
            queue.AddEntry(QueuedAt(url, u"p" + PathText(std::to_string(i - 4))));
        }
        return 0;
    }
    queue.StartDownloads();
    while (monitor.stops == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
