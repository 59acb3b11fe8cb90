/*
 * Checks that the sample forum does not outlive a test run that is killed. A forked child starts
 * the forum and reports its address through a pipe; the test then ends the child with SIGKILL,
 * which lets no destructor run, and waits until the port stops accepting connections.
 */
#include "support/sample_site_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/loopback_io.h"
#include "support/wait_until.h"

namespace {

bool Listens(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(port);
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Starts the forum in a child run that then waits to be killed; answers what the run reported:
// the forum's address, or why it did not start.
std::string StartInChildRun(pid_t& run) {
    int report[2];
    // Close-on-exec keeps a program started by the child from holding the write end, which would
    // keep the read loop below from ever seeing the end.
    if (pipe2(report, O_CLOEXEC) != 0) {
        return "pipe failed";
    }
    run = fork();
    if (run == 0) {
        close(report[0]);
        const SampleSiteProcess site;
        const std::string said = site.Started()
                                     ? std::string(site.ForumUrl().begin(), site.ForumUrl().end())
                                     : site.Error();
        [[maybe_unused]] const ssize_t written = write(report[1], said.data(), said.size());
        close(report[1]);
        // The child must not return into the test runner or destroy site, which would end its
        // scope normally.
        for (;;) {
            pause();
        }
    }
    // The end of the report arrives only once every write end is closed, this copy included.
    close(report[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            said.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(report[0]);
    return said;
}

TEST(SampleSiteProcessTest, TheForumEndsWithATestRunKilledBeforeItCouldStopIt) {
    pid_t run = -1;
    const std::string forum = StartInChildRun(run);
    ASSERT_GT(run, 0);
    const std::size_t colon = forum.rfind(':');
    // An error text comes through the same pipe. The child is ended and reaped first, because FAIL
    // returns from the test.
    if (forum.rfind("http://127.0.0.1:", 0) != 0 || colon == std::string::npos) {
        kill(run, SIGKILL);
        waitpid(run, nullptr, 0);
        FAIL() << forum;
    }
    const int port = std::stoi(forum.substr(colon + 1));
    EXPECT_TRUE(Listens(port));

    kill(run, SIGKILL);
    waitpid(run, nullptr, 0);
    // The forum may take a moment to end after its starter, so the port is polled.
    EXPECT_TRUE(WaitUntil([&] { return !Listens(port); })) << "the forum outlived its test run";
}

}  // namespace
