/*
 * Runs single download tasks against a scripted server and checks what each one leaves behind: the
 * files in a temporary folder, the cells of the entry's row, the entry's state and its failure
 * reason. A test queues the server's replies first, then calls a fixture helper that adds a row,
 * claims a task for it and runs it on the calling thread, so the outcome can be read as soon as
 * the helper returns. The plain helpers build a host without a policy, which asks once;
 * DownloadRetrying uses the host with the shared policy and the list of paused tasks. One
 * RunControl serves both kinds of host, and through it the tests cancel or pause a transfer under
 * way.
 */
#include "download/download_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "download/paused_tasks.h"
#include "download/row_texts.h"
#include "loopback_authority.h"
#include "net/http_client.h"
#include "net/network_options.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "support/network_options_scope.h"
#include "support/recording_queue_monitor.h"
#include "support/scripted_server.h"
#include "support/temp_folder.h"
#include "support/tls_front.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// The i / 251 term breaks the 256-byte cycle that i * 7 alone would have: byte 0 is 0, while byte
// 256 is (1792 + 1) & 0xFF = 1. A block that is lost, doubled or moved by 256 bytes therefore
// shows when the saved file is compared.
std::string Picture(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

// A negative length leaves Content-Length out, so only the end of the connection marks the end of
// the body; a length of 0 is still sent. Text in more goes in as it stands, so each header in it
// must bring its own line end.
std::string Head(const std::string& type, long length = -1, const std::string& more = {}) {
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\n" + more;
    if (length >= 0) {
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    return head + "\r\n";
}

// An answer that asks to wait, carrying an image type as busy sites often do.
ScriptedServer::Reply Busy(int status, const std::string& retryAfter) {
    return ScriptedServer::Whole("HTTP/1.0 " + std::to_string(status) +
                                 " Busy\r\nContent-Type: image/jpeg\r\nRetry-After: " + retryAfter +
                                 "\r\nContent-Length: 4\r\n\r\nbusy");
}

// The body in pieces of 1000 bytes, each sent after a short pause.
ScriptedServer::Reply Slowly(const std::string& head, const std::string& body) {
    // A body of 2500 bytes gives the head and then pieces of 1000, 1000 and 500 bytes, as substr
    // stops at the end of the body. The pauses spread the body out, so that a transfer can be
    // watched or cancelled before it is complete.
    ScriptedServer::Reply reply;
    reply.pieces.push_back({head});
    for (std::size_t at = 0; at < body.size(); at += 1000) {
        reply.pieces.push_back({body.substr(at, 1000), 2ms});
    }
    return reply;
}

// Raises the cancel request as soon as the transfer reports its fifth block.
class CancellingMonitor final : public RecordingQueueMonitor {
public:
    // The control must be the one in the task's host, or the request would not reach the transfer.
    // No blocks are counted here: every report raises the request, the first included, and it is
    // raised before the report is recorded.
    explicit CancellingMonitor(RunControl& control) : control_(control) {}
    void ReportTransfer(const TransferProgress& progress) override {
        control_.RequestCancel();
        RecordingQueueMonitor::ReportTransfer(progress);
    }

private:
    RunControl& control_;
};

// Reads the last row's progress cell whenever the row changes, as the view would.
class ProgressRecorder final : public IQueueSink {
public:
    // Registers itself as the rows' sink for as long as it lives. The destructor takes it out
    // again, since the rows belong to the fixture and outlive a recorder made inside a test.
    explicit ProgressRecorder(QueueRows& rows) : rows_(rows) { rows_.SetSink(this); }
    ~ProgressRecorder() { rows_.SetSink(nullptr); }
    void RowChangesPending() override {
        rows_.TakeChanges();
        const std::u16string progress = rows_.CellText(rows_.Count() - 1, kProgressColumn);
        // A row also changes for its other cells, so a text equal to the last one is dropped: 0%,
        // 0%, 50% is kept as 0%, 50%. A text that comes back after a different one is recorded
        // again.
        if (seen.empty() || seen.back() != progress) {
            seen.push_back(progress);
        }
    }
    void ButtonsChanged() override {}

    std::vector<std::u16string> seen;

private:
    QueueRows& rows_;
};

// Each test gets a fresh fixture, so its rows, its server's counts and its folder start empty, and
// the first picture is number 1.
class DownloadTaskTest : public testing::Test {
protected:
    // Adds an entry for path on the server and runs its task on this thread.
    void Download(const std::string& path, IQueueMonitor& taskMonitor,
                  const std::u16string& description = u"d") {
        // The path is widened one char at a time, which is right only for ASCII. The bar and the
        // album become the folders and the description becomes part of the file name, which is
        // where Saved looks.
        rows.Add({u"m", server.BaseUrlText() + std::u16string(path.begin(), path.end()),
                  description, u"album", u"bar", u""});
        RunTask(rows.Count() - 1, taskMonitor);
    }
    // The host lives only for this call. The task is declared after it and so goes first, which
    // also releases the entry's claim before the helper returns.
    void RunTask(std::size_t row, IQueueMonitor& taskMonitor) {
        DownloadHost host{rows, taskMonitor, control};
        // The number handed to the task counts from 1 and ends up in the file name: row 0 is saved
        // as 1.d.jpg, row 1 as 2.d.jpg.
        auto task =
            DownloadTask::Claim(host, rows.At(row), static_cast<int>(row) + 1, folder.Text());
        // A failed assertion leaves this helper only; the calling test goes on with its own
        // checks.
        ASSERT_NE(task, nullptr);
        task->run();
    }
    void Download(const std::string& path) { Download(path, monitor); }
    void DownloadFrom(const std::u16string& url, const std::u16string& description = u"d") {
        rows.Add({u"m", url, description, u"album", u"bar", u""});
        RunTask(rows.Count() - 1, monitor);
    }
    // With the queue's policy: retries, holds on a host that asked to wait.
    void DownloadRetrying(const std::string& path, int retries) {
        // Retries count the requests after the first, so 2 allows three in all. The row is added
        // and then found again as the last one, so two threads must not be in this step together;
        // the test that uses two callers waits for the first one's row before it starts the
        // second.
        StoreOptions options;
        options.retries = retries;
        policy.SetOptions(options);
        rows.Add({u"m", server.BaseUrlText() + std::u16string(path.begin(), path.end()), u"d",
                  u"album", u"bar", u""});
        DownloadTask::Claim(policyHost, rows.At(rows.Count() - 1), static_cast<int>(rows.Count()),
                            folder.Text())
            ->run();
    }

    // Cell, State and Failure read the last row added. A test with several rows has to check each
    // before adding the next, or name the row itself.
    std::u16string Cell(int column) const { return rows.CellText(rows.Count() - 1, column); }
    EntryState State() const { return rows.At(rows.Count() - 1)->State(); }
    FailureReason Failure() const { return rows.Failure(rows.Count() - 1); }
    std::filesystem::path Saved(const std::string& name) const {
        return folder.Path() / "bar" / "album" / name;
    }

    RecordingQueueMonitor monitor;
    // Nothing here lowers a cancel once it is raised, and a task run after it leaves its entry
    // alone, so a test cancels in its last download.
    RunControl control;
    QueueRows rows;
    ScriptedServer server;
    TempFolder folder;
    FetchPolicy policy;
    PausedTasks paused;
    // Declared after the members it is given, so that they exist before it is built and are still
    // there when it is destroyed.
    DownloadHost policyHost{rows, monitor, control, &policy, nullptr, nullptr, &paused};
};

TEST_F(DownloadTaskTest, PictureWithContentLengthIsSavedAndDone) {
    const std::string picture = Picture(6000);
    // The extra space before the type must not keep it from being recognised as a JPEG.
    server.AddReply(Slowly(Head(" image/jpeg", 6000), picture));
    ProgressRecorder progress(rows);
    Download("/forum/pic/item/a.jpg");

    // The least that shows progress in steps: 0%, one value in between, 100% and the final text.
    ASSERT_GE(progress.seen.size(), 4u);
    EXPECT_EQ(progress.seen.front(), u"0%");
    EXPECT_EQ(progress.seen[progress.seen.size() - 2], u"100%");
    EXPECT_EQ(progress.seen.back(), u"完成");
    // Each percentage must be greater than the one before. The bound leaves out the last text,
    // which holds no number, and stoi stops at the percent sign. With four texts only the second
    // and third are compared.
    for (std::size_t i = 2; i + 1 < progress.seen.size(); ++i) {
        EXPECT_LT(std::stoi(FileSystemPath(progress.seen[i - 1])),
                  std::stoi(FileSystemPath(progress.seen[i])));
    }

    EXPECT_EQ(server.Requests().at(0).substr(0, 31), "GET /forum/pic/item/a.jpg HTTP/");
    EXPECT_EQ(TempFolder::Read(Saved("1.d.jpg")), picture);
    // The whole folder is listed, so a partial file left beside the picture would fail the test
    // too.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar/album/1.d.jpg"});
    EXPECT_EQ(Cell(kProgressColumn), u"完成");
    // Sizes are cut down to whole kilobytes: 6000 / 1024 is 5.86 and shows as 5KB.
    EXPECT_EQ(Cell(kSizeColumn), u"5KB");
    EXPECT_EQ(Cell(kTargetColumn), folder.Text() + u"/bar/album/1.d.jpg");
    EXPECT_EQ(State(), EntryState::Finished);
    EXPECT_EQ(monitor.StatusTexts().front(), u"正在下载图:1");
    EXPECT_FALSE(rows.At(0)->IsClaimed());
}

TEST_F(DownloadTaskTest, PictureWithoutContentLengthIsDone) {
    const std::string picture = Picture(2500);
    server.AddReply(Slowly(Head("image/png"), picture));
    ProgressRecorder progress(rows);
    Download("/b");
    // Without a length there is nothing to take a percentage of, so the cell stays at 0% until the
    // body has ended.
    EXPECT_EQ(progress.seen, (std::vector<std::u16string>{u"0%", u"100%", u"完成"}));
    EXPECT_EQ(TempFolder::Read(Saved("1.d.png")), picture);
    EXPECT_EQ(Cell(kProgressColumn), u"完成");
}

TEST_F(DownloadTaskTest, RedirectIsFollowedAndTheFinalPictureSaved) {
    const std::string picture = Picture(1500);
    server.AddReply(ScriptedServer::Whole(
        "HTTP/1.0 302 Found\r\nLocation: /real.gif\r\nContent-Type: text/html\r\n\r\nmoved"));
    server.AddReply(ScriptedServer::Whole(Head("image/gif", 1500) + picture));
    Download("/first.jpg");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].substr(0, 18), "GET /real.gif HTTP");
    // The extension comes from the type of the final answer, not from the .jpg in the address
    // first asked for.
    EXPECT_EQ(TempFolder::Read(Saved("1.d.gif")), picture);
    EXPECT_EQ(Cell(kProgressColumn), u"完成");
}

TEST_F(DownloadTaskTest, PictureLargerThanAPageIsWrittenWholeAsItArrives) {
    // Three times the limit for a page, so the test fails if that limit is applied to pictures as
    // well.
    const std::string picture = Picture(3 * HttpClient::kMaxPageBytes);
    ScriptedServer::Reply reply = ScriptedServer::Whole(Head("image/png", picture.size()));
    for (std::size_t at = 0; at < picture.size(); at += 1 << 20) {
        reply.pieces.push_back({picture.substr(at, 1 << 20)});
    }
    server.AddReply(reply);
    Download("/large");
    EXPECT_EQ(Cell(kProgressColumn), u"完成");
    EXPECT_EQ(Cell(kSizeColumn), row_texts::Size(static_cast<int64_t>(picture.size())));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both pictures in full on a
    // mismatch.
    EXPECT_TRUE(TempFolder::Read(Saved("1.d.png")) == picture);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar/album/1.d.png"});
}

TEST_F(DownloadTaskTest, UnknownTypeOrErrorPageIsSavedWithoutExtensionAndFails) {
    server.AddReply(ScriptedServer::Whole(Head("image/tiff", 4) + "MM*."));
    Download("/tiff");
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    // An answer that arrives whole but is no known picture keeps its body on disk under a name
    // without extension, and the reason carries the type received.
    EXPECT_EQ(Failure(), (FailureReason{TransferFailure::NotAnImage, 0, "image/tiff"}));
    EXPECT_EQ(TempFolder::Read(Saved("1.d")), "MM*.");

    const std::string page = "<html>not found</html>";
    server.AddReply(
        ScriptedServer::Whole("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n"
                              "\r\n" +
                              page));
    Download("/missing");
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    // For an error status the reason holds the status and no type, although the page has one: the
    // status is judged before the type.
    EXPECT_EQ(Failure(), (FailureReason{TransferFailure::HttpStatus, 404, ""}));
    EXPECT_EQ(Cell(kTargetColumn), folder.Text() + u"/bar/album/2.d");
    EXPECT_EQ(TempFolder::Read(Saved("2.d")), page);
}

TEST_F(DownloadTaskTest, ShortBodyWritesNoFileAndFails) {
    server.AddReply(Slowly(Head("image/jpeg", 5000), Picture(3000)));
    Download("/short");
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    EXPECT_EQ(Failure().kind, TransferFailure::Cut);
    // The cell shows what did arrive: 3000 bytes, cut down to 2KB, not the 5000 promised.
    EXPECT_EQ(Cell(kSizeColumn), u"2KB");
    EXPECT_TRUE(folder.Files().empty());
    // Finished means that the attempt is over, not that it succeeded; the progress cell and the
    // failure reason tell the two apart.
    EXPECT_EQ(State(), EntryState::Finished);
}

TEST_F(DownloadTaskTest, APictureOverHttpsIsSavedAndOneCutBeforeItsTlsEndWritesNothing) {
    const LoopbackAuthority authority;
    const std::filesystem::path trusted = folder.Path() / "authority.pem";
    // The temporary stream closes at the end of this statement, so the certificate is fully
    // written before the options name its file. It stays in the download folder, which is why the
    // listing below includes it.
    std::ofstream(trusted) << authority.RootPem();
    NetworkOptions options;
    options.caCertFile = trusted.string();
    const NetworkOptionsScope scope(options);
    {
        const TlsFront front(authority.Issue(LoopbackAuthority::Leaf::Good), server.Port());
        server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3000) + Picture(3000)));
        DownloadFrom(front.BaseUrlText() + u"/whole");
        EXPECT_EQ(Cell(kProgressColumn), u"完成");
        EXPECT_EQ(TempFolder::Read(Saved("1.d.jpg")), Picture(3000));
    }
    // The first answer is shorter than its stated length. The second states none, so only the
    // missing end of the TLS stream tells that it was cut; without that check 3000 bytes would
    // pass for a whole picture.
    const std::string cuts[] = {
        Head("image/jpeg", 5000) + Picture(3000),
        "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\n" + Picture(3000)};
    for (const std::string& cut : cuts) {
        const TlsFront front(authority.Issue(LoopbackAuthority::Leaf::Good), server.Port(),
                             TlsFront::Ending::Cut);
        server.AddReply(ScriptedServer::Whole(cut));
        DownloadFrom(front.BaseUrlText() + u"/cut", u"cut");
        EXPECT_EQ(Cell(kProgressColumn), u"失败");
        EXPECT_EQ(Failure().kind, TransferFailure::Cut) << Failure().detail;
        EXPECT_EQ(folder.Files(), (std::vector<std::string>{"authority.pem", "bar/album/1.d.jpg"}));
    }
}

TEST_F(DownloadTaskTest, BodyThatDoesNotInflateWritesNoFileAndFails) {
    // The body is exactly the 10 bytes stated, so the failure comes from inflating it and not from
    // a short transfer.
    server.AddReply(
        ScriptedServer::Whole(Head("image/jpeg", 10, "Content-Encoding: gzip\r\n") + "not a gzip"));
    Download("/gz");
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    EXPECT_EQ(Failure().kind, TransferFailure::Undecodable);
    EXPECT_TRUE(folder.Files().empty());
}

TEST_F(DownloadTaskTest, CancelMidTransferWritesNothingAndRequeuesTheEntry) {
    // Twenty pieces with pauses between them leave time for the cancel to act while most of the
    // body is still to come.
    ScriptedServer::Reply reply = Slowly(Head("image/jpeg", 20000), Picture(20000));
    server.AddReply(reply);
    CancellingMonitor cancelling(control);
    Download("/slow", cancelling);
    EXPECT_TRUE(folder.Files().empty());
    // Unlike a failure, a cancel puts the entry back as waiting and resets its cells, so a later
    // run can fetch it.
    EXPECT_EQ(State(), EntryState::Waiting);
    EXPECT_EQ(Cell(kProgressColumn), u"0%");
    EXPECT_EQ(Cell(kSizeColumn), u"0KB");
    EXPECT_EQ(Cell(kTargetColumn), u"");
}

TEST_F(DownloadTaskTest, CancelledFetchOfAFinishedEntryKeepsItsFileAndTexts) {
    const std::string picture = Picture(3000);
    server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3000) + picture));
    Download("/again");
    const std::vector<std::u16string> finished{Cell(kSizeColumn), Cell(kProgressColumn),
                                               Cell(kTimeColumn), Cell(kTargetColumn)};
    ASSERT_EQ(finished[1], u"完成");

    server.AddReply(Slowly(Head("image/jpeg", 20000), Picture(20000)));
    CancellingMonitor cancelling(control);
    // The same row is fetched again under the same number, so the second picture would replace the
    // first file if it were written.
    RunTask(0, cancelling);
    // Two connections show that the second fetch had really begun; the kept texts would otherwise
    // prove nothing.
    EXPECT_EQ(server.ConnectionCount(), 2u);
    EXPECT_EQ((std::vector<std::u16string>{Cell(kSizeColumn), Cell(kProgressColumn),
                                           Cell(kTimeColumn), Cell(kTargetColumn)}),
              finished);
    EXPECT_EQ(State(), EntryState::Finished);
    EXPECT_EQ(TempFolder::Read(Saved("1.d.jpg")), picture);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar/album/1.d.jpg"});
}

TEST_F(DownloadTaskTest, CancelBeforeTheStartLeavesTheEntryAlone) {
    control.RequestCancel();
    Download("/never");
    EXPECT_EQ(server.ConnectionCount(), 0u);
    EXPECT_EQ(State(), EntryState::Waiting);
    EXPECT_TRUE(monitor.StatusTexts().empty());
}

TEST_F(DownloadTaskTest, UnwritableFolderFails) {
    // A plain file under the bar's name makes it impossible to create the folder bar/album. The
    // picture itself arrives whole, so the failure comes from writing, and its detail names the
    // folder.
    std::ofstream(folder.Path() / "bar") << "a file where the bar's folder should be";
    server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3) + "abc"));
    Download("/x");
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    EXPECT_EQ(Failure().kind, TransferFailure::CannotWrite);
    EXPECT_EQ(Failure().detail, FileSystemPath(folder.Text() + u"/bar/album"));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar"});
}

TEST_F(DownloadTaskTest, AnAlbumTitleOfSlashesGivesFoldersWithoutAnEmptyLevel) {
    server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3) + "abc"));
    // Added by hand because Download fixes the album and the bar. Empty parts between slashes are
    // dropped, so //double//slash// gives double/slash, and the slash after bar adds no level.
    rows.Add({u"m", server.BaseUrlText() + u"/p.jpg", u"d", u"//double//slash//", u"bar/", u""});
    RunTask(0, monitor);
    EXPECT_EQ(Cell(kProgressColumn), u"完成");
    EXPECT_EQ(Cell(kTargetColumn), folder.Text() + u"/bar/double/slash/1.d.jpg");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar/double/slash/1.d.jpg"});
}

TEST_F(DownloadTaskTest, FolderRemovedAfterAnEarlierPictureIsMadeAgainForTheNext) {
    for (const char* path : {"/first", "/second"}) {
        SCOPED_TRACE(path);
        // On the first pass there is nothing to remove, which is no error. On the second it takes
        // away the folder the first picture made, so a task that relied on the folder still being
        // there would fail.
        std::filesystem::remove_all(folder.Path() / "bar");
        server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3) + "abc"));
        Download(path);
        EXPECT_EQ(Cell(kProgressColumn), u"完成");
        EXPECT_EQ(TempFolder::Read(FileSystemPath(Cell(kTargetColumn))), "abc");
    }
}

TEST_F(DownloadTaskTest, UnreachableServerFails) {
    // Nothing is expected to listen on port 1, so the connection is refused before any answer.
    rows.Add({u"m", u"http://127.0.0.1:1/x.jpg", u"d", u"album", u"bar", u""});
    DownloadHost host{rows, monitor, control};
    DownloadTask::Claim(host, rows.At(0), 1, folder.Text())->run();
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    EXPECT_EQ(Failure().kind, TransferFailure::Refused);
    EXPECT_EQ(State(), EntryState::Finished);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{});
}

TEST_F(DownloadTaskTest, TransferThatEndsBeforeAHeadWritesNoFile) {
    struct Case {
        const char* what;
        ScriptedServer::Reply reply;
    };
    // The head breaks off inside a header line. Together with the other two cases it shows that a
    // head that never ends counts as a cut transfer, not as a bad answer, and saves nothing.
    ScriptedServer::Reply reset = ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Type: ima");
    reset.ending = ScriptedServer::Ending::Reset;
    const Case cases[] = {
        {"closed without a word", ScriptedServer::Whole("")},
        {"no blank line", ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg")},
        {"reset inside the head", reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.AddReply(c.reply);
        Download("/nohead");
        EXPECT_EQ(Cell(kProgressColumn), u"失败");
        EXPECT_EQ(Failure().kind, TransferFailure::Cut);
        EXPECT_EQ(State(), EntryState::Finished);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{});
    }
}

TEST_F(DownloadTaskTest, ControlCharactersInTheDescriptionBecomeDashesInTheFileWritten) {
    const std::u16string defaultPrefix = GetSettings().namePrefix();
    // The settings are shared by the whole process, so the prefix is kept and put back for the
    // tests that expect numbered names. Without the number the description alone must tell the two
    // files apart.
    GetSettings().setNamePrefix(u"");
    for (const char16_t* description : {u"same\0one", u"same\0two"}) {
        server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3) + "abc"));
        // The length 8 is 4 + 1 + 3 and has to be given: built from the pointer alone, both
        // strings would stop at the NUL and become the same name.
        Download("/nul", monitor, std::u16string(description, 8));
        EXPECT_EQ(Cell(kProgressColumn), u"完成");
    }
    GetSettings().setNamePrefix(defaultPrefix);
    EXPECT_EQ(Cell(kTargetColumn), folder.Text() + u"/bar/album/same-two.jpg");
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"bar/album/same-one.jpg", "bar/album/same-two.jpg"}));
}

TEST_F(DownloadTaskTest, AnEntryHasOneTaskAtATime) {
    rows.Add({u"m", u"http://127.0.0.1:1/x.jpg", u"d", u"album", u"bar", u""});
    DownloadHost host{rows, monitor, control};
    auto first = DownloadTask::Claim(host, rows.At(0), 1, folder.Text());
    // While the first task holds the entry a second claim yields null; destroying the holder, even
    // one that never ran, frees the entry again.
    EXPECT_EQ(DownloadTask::Claim(host, rows.At(0), 1, folder.Text()), nullptr);
    EXPECT_EQ(first->TaskFolder(), folder.Text() + u"/bar/album");
    first.reset();
    EXPECT_NE(DownloadTask::Claim(host, rows.At(0), 1, folder.Text()), nullptr);
}

TEST_F(DownloadTaskTest, DescribeNamesTheDescriptionInGbk) {
    rows.Add({u"m", u"u", u"风景", u"album", u"bar", u""});
    DownloadHost host{rows, monitor, control};
    // The task is a temporary and is gone after this statement, so the description must stand
    // without it. The task never ran, hence the thread id of 0, and the number is not the
    // picture's number 1.
    auto info = DownloadTask::Claim(host, rows.At(0), 1, folder.Text())->describe();
    EXPECT_EQ(info->name(), "\xB7\xE7\xBE\xB0");
    EXPECT_EQ(info->number(), 0);
    EXPECT_EQ(info->threadId(), 0u);
}

}  // namespace

namespace {

TEST_F(DownloadTaskTest, AnAnswerThatIsNotTwoHundredSomethingIsNeverThePicture) {
    // Each of these answers claims to be a JPEG, so only the status can keep it from being taken
    // for the picture. 304 is no error, but it brings no picture either.
    for (const int status : {404, 429, 500, 503, 304}) {
        SCOPED_TRACE(status);
        server.AddReply(Busy(status, "0"));
        Download("/no");
        EXPECT_EQ(Cell(kProgressColumn), u"失败");
        EXPECT_EQ(Failure(), (FailureReason{TransferFailure::HttpStatus, status, ""}));
        const std::string name = std::to_string(rows.Count()) + ".d";
        EXPECT_EQ(Cell(kTargetColumn),
                  folder.Text() + u"/bar/album/" + std::u16string(name.begin(), name.end()));
        EXPECT_EQ(TempFolder::Read(Saved(name)), "busy");
    }
    // one request each: without the queue's policy nothing is asked twice
    EXPECT_EQ(server.ConnectionCount(), 5u);
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"bar/album/1.d", "bar/album/2.d", "bar/album/3.d",
                                        "bar/album/4.d", "bar/album/5.d"}));
}

TEST_F(DownloadTaskTest, AnAnswerWhoseStatusLineCannotBeReadFailsAsSuch) {
    server.AddReply(
        ScriptedServer::Whole("HTTP/1.0 2x0 OK\r\nContent-Type: image/jpeg\r\n\r\nbody"));
    Download("/odd");
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    // A status that is not a number is reported as 0, and the image type does not rescue the
    // answer.
    EXPECT_EQ(Failure(), (FailureReason{TransferFailure::BadAnswer, 0, ""}));
}

TEST_F(DownloadTaskTest, AnAnswerThatSaysWaitIsAskedAgainOnceItsWaitIsOver) {
    const std::string picture = Picture(3000);
    server.AddReply(Busy(429, "1"));
    // The spaces around the 0 must not spoil the reading of the wait. Both retries are used up by
    // the two busy answers, and the third request gets the picture.
    server.AddReply(Busy(503, " 0 "));
    server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3000) + picture));
    const auto start = std::chrono::steady_clock::now();
    DownloadRetrying("/busy.jpg", 2);
    // Only the first answer asks for a real wait, so one second is the least the whole download
    // can take.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(server.ConnectionCount(), 3u);
    EXPECT_EQ(Cell(kProgressColumn), u"完成");
    EXPECT_EQ(TempFolder::Read(Saved("1.d.jpg")), picture);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar/album/1.d.jpg"});
}

TEST_F(DownloadTaskTest, AWaitThatOutlastsTheRetriesFailsWithTheStatus) {
    server.AddReply(Busy(503, "0"));
    server.AddReply(Busy(503, "0"));
    DownloadRetrying("/still-busy.jpg", 1);
    EXPECT_EQ(server.ConnectionCount(), 2u);
    EXPECT_EQ(Cell(kProgressColumn), u"失败");
    EXPECT_EQ(Failure(), (FailureReason{TransferFailure::HttpStatus, 503, ""}));
    // Once the retries are spent, the last busy answer is kept like any other error page, under a
    // name without extension.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"bar/album/1.d"});
}

TEST_F(DownloadTaskTest, WhileAHostIsHeldNoOtherWorkerAsksIt) {
    server.AddReply(Busy(429, "1"));
    // The two remaining answers are alike because either worker may be the first to ask once the
    // hold is over.
    server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3) + "abc"));
    server.AddReply(ScriptedServer::Whole(Head("image/jpeg", 3) + "abc"));
    std::thread first([this] { DownloadRetrying("/first.jpg", 1); });
    // the hold is on before the row says the picture will be asked again
    ASSERT_TRUE(WaitUntil(
        [this] { return rows.Count() == 1 && rows.CellText(0, kProgressColumn) == u"重试 1/1"; }));
    // Read while the first worker is still waiting, so the second download can be measured against
    // the end of that very hold.
    const auto heldUntil = policy.Limiter().HeldUntil(server.BaseUrlText());
    EXPECT_GT(heldUntil, std::chrono::steady_clock::now());
    DownloadRetrying("/second.jpg", 1);
    EXPECT_GE(std::chrono::steady_clock::now(), heldUntil);
    first.join();
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"完成");
    EXPECT_EQ(rows.CellText(1, kProgressColumn), u"完成");
    // One refused request, its repeat and the second picture's only request: a worker that ignored
    // the hold would not have come later than heldUntil above.
    EXPECT_EQ(server.ConnectionCount(), 3u);
}

TEST_F(DownloadTaskTest, APauseEndsTheWaitAndLeavesThePictureToTheResume) {
    // The wait of 100 seconds is far longer than the test should take, so the join below returns
    // promptly only if the pause breaks it off.
    server.AddReply(Busy(429, "100"));
    std::thread first([this] { DownloadRetrying("/held.jpg", 1); });
    ASSERT_TRUE(WaitUntil(
        [this] { return rows.Count() == 1 && rows.CellText(0, kProgressColumn) == u"重试 1/1"; }));
    control.RequestPause();
    first.join();
    EXPECT_EQ(State(), EntryState::Waiting);
    EXPECT_EQ(Cell(kProgressColumn), u"0%");
    EXPECT_TRUE(folder.Files().empty());
    // the entry stays claimed by the task the resume will run
    EXPECT_TRUE(rows.At(0)->IsClaimed());
    // Ownership of the tasks passes to the test here. Clearing the list destroys the task without
    // running it, which frees the entry and sends no further request.
    std::vector<std::unique_ptr<DownloadTask>> resumed = paused.TakeAll();
    ASSERT_EQ(resumed.size(), 1u);
    resumed.clear();
    EXPECT_FALSE(rows.At(0)->IsClaimed());
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

}  // namespace
