// The engine over a lasting queue, killed at random moments during its runs and started again
// each time: the store stays sound, no entry is lost or doubled, every entry that reads done has
// its whole file and its archive record, and the last run completes the queue with every file's
// bytes right.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "download/picture_server.h"
#include "download/queue_rows.h"
#include "download/restore_queue.h"
#include "download/row_status.h"
#include "settings/file_system_path.h"
#include "store/vantrel_store.h"
#include "support/temp_folder.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Every kill is followed by a full check of the store, and one more run, left to end by itself,
// comes after the last kill.
constexpr int kKills = 100;
constexpr int kPictures = 600;
constexpr std::size_t kPictureSize = 20 * 1000;
// A text and not a number, because it goes to the runner as a command line argument.
constexpr const char* kThreads = "5";

// Starts the program named by the first argument, which must be a path since posix_spawn does not
// search PATH, and returns its process id, or -1 if it could not be started. The pointers in argv
// borrow from the arguments, which outlive the call.
pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
}

// Folds both kinds of ending into one number as a shell does: an exit code stays as it is, and a
// death by SIGKILL, signal 9, gives 128 + 9 = 137.
int WaitForExit(pid_t child) {
    int status = 0;
    // A signal that interrupts the wait makes waitpid return -1, so it is asked again.
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class QueueKillTest : public ::testing::Test {
protected:
    QueueKillTest() {
        // Spawn hands this process's environment on, so the runner finds its settings under the
        // scratch folder too.
        setenv("XDG_CONFIG_HOME", (scratch_.Path() / "config").c_str(), 1);
        for (int id = 1; id <= kPictures; ++id) {
            urls_.push_back(server_.PictureUrl(id, kPictureSize));
            ids_[urls_.back()] = id;
        }
    }

    // The order is the one the runner reads: store, download folder, thread count. Anything
    // appended starts at its argv[4], where it looks for "add".
    std::vector<std::string> Runner() const {
        return {VANTREL_QUEUE_KILL_RUNNER, (scratch_.Path() / "vantrel.db").string(),
                (scratch_.Path() / "downloads").string(), kThreads};
    }

    // The store as the next start finds it, with the rows it restores.
    struct Found {
        std::string integrity;
        std::size_t done = 0;
        std::size_t waiting = 0;
    };
    // Call it only when no runner is alive, as the test does by waiting for each one first. The
    // store is closed again on return, before the next runner opens it.
    Found Inspect(bool checkEveryFile) {
        Found found;
        std::unique_ptr<VantrelStore> store =
            VantrelStore::Open(PathText((scratch_.Path() / "vantrel.db").string())).store;
        EXPECT_NE(store, nullptr);
        // ASSERT_ macros need a function that returns void, so the early return is written out.
        if (!store) {
            return found;
        }
        found.integrity = store->IntegrityCheck();
        QueueRows rows;
        RestoreQueue(*store, rows);
        // The right count, no address twice and no unknown address together prove that exactly the
        // 600 added entries are there.
        EXPECT_EQ(rows.Count(), static_cast<std::size_t>(kPictures));
        std::set<std::u16string> seen;
        for (std::size_t row = 0; row < rows.Count(); ++row) {
            QueueRows::EntryRef entry = rows.At(row);
            const std::u16string url = entry->Text(EntryText::PictureUrl);
            EXPECT_TRUE(seen.insert(url).second) << "doubled at row " << row;
            EXPECT_EQ(ids_.count(url), 1u) << "unknown entry at row " << row;
            const std::u16string progress = rows.CellText(row, kProgressColumn);
            // The texts mean "done" and "skipped"; both count as finished, so both need the
            // archive record and the whole file.
            if (progress == u"完成" || progress == u"跳过") {
                ++found.done;
                CheckDone(*store, url, rows.CellText(row, kTargetColumn), checkEveryFile);
            } else {
                // An entry that a kill caught half way must come back as waiting from zero, not as
                // busy or partly done.
                EXPECT_EQ(entry->State(), EntryState::Waiting) << "row " << row;
                EXPECT_EQ(progress, u"0%") << "row " << row;
                ++found.waiting;
            }
        }
        return found;
    }

    void CheckDone(VantrelStore& store, const std::u16string& url, const std::u16string& target,
                   bool checkFile) {
        // ASSERT_ leaves only this method, before the record is dereferenced; Inspect goes on with
        // the next row.
        const std::optional<ArchiveRecord> record = store.FindInArchive(url);
        ASSERT_TRUE(record) << FileSystemPath(url);
        EXPECT_EQ(record->file, target);
        EXPECT_EQ(record->size, static_cast<int64_t>(kPictureSize));
        // Without checkFile a file's bytes are compared only the first time its entry reads done,
        // which spares rereading up to 12 MB after each kill.
        if (checkFile || verified_.insert(url).second) {
            EXPECT_EQ(TempFolder::Read(FileSystemPath(target)),
                      PictureServer::PictureBytes(ids_.at(url), kPictureSize))
                << FileSystemPath(target);
        }
    }

    TempFolder scratch_;
    // 20 blocks of 1,000 bytes, 4 ms apart: five workers take about 80 ms for five pictures
    PictureServer server_{4ms};
    std::vector<std::u16string> urls_;
    std::map<std::u16string, int> ids_;
    std::set<std::u16string> verified_;
};

TEST_F(QueueKillTest, KilledRunsLoseNothingAndTheLastCompletesTheQueue) {
    std::vector<std::string> add = Runner();
    add.push_back("add");
    for (const std::u16string& url : urls_) {
        add.push_back(FileSystemPath(url));
    }
    ASSERT_EQ(WaitForExit(Spawn(add)), 0);
    // All 600 entries must be stored and waiting before the first kill, or a later loss could not
    // be blamed on one.
    ASSERT_EQ(Inspect(false).waiting, static_cast<std::size_t>(kPictures));

    std::mt19937 random(std::random_device{}());
    // The short end can hit a runner that is still starting; 400 ms is time for about 25 pictures
    // at most.
    std::uniform_int_distribution<int> lifeMs(5, 400);
    std::size_t lastDone = 0;
    int killedMidRun = 0;
    for (int round = 0; round < kKills; ++round) {
        const pid_t child = Spawn(Runner());
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        // A runner that has already ended keeps its process id until WaitForExit collects it, so
        // the signal cannot reach another process.
        kill(child, SIGKILL);
        // Adds 1 for a result of 137; a run that ended before the signal returns its own exit code
        // and is not counted.
        killedMidRun += WaitForExit(child) == 128 + SIGKILL;
        const Found found = Inspect(false);
        SCOPED_TRACE("after kill " + std::to_string(round));
        ASSERT_EQ(found.integrity, "ok");
        EXPECT_GE(found.done, lastDone) << "a finished entry came back unfinished";
        lastDone = found.done;
        // EXPECT_ failures don't stop the loop, so it ends here with the store as the failing
        // round left it.
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(killedMidRun, kKills / 2);
    RecordProperty("done_before_the_last_run", static_cast<int>(lastDone));
    RecordProperty("killed_mid_run", killedMidRun);

    ASSERT_EQ(WaitForExit(Spawn(Runner())), 0);
    // Compares all files again, also those verified earlier, since a later run could have damaged
    // them.
    const Found last = Inspect(true);
    EXPECT_EQ(last.integrity, "ok");
    EXPECT_EQ(last.done, static_cast<std::size_t>(kPictures));
}

}  // namespace
