/*
 * Checks CurrentThreadId against gettid on the calling thread, on a second thread and in a forked
 * child.
 */
#include "tasks/current_thread_id.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CurrentThreadIdTest, EachThreadAnswersItsKernelIdAgainAndAgain) {
    const std::uint32_t mine = CurrentThreadId();
    EXPECT_EQ(mine, static_cast<std::uint32_t>(gettid()));
    EXPECT_EQ(CurrentThreadId(), mine);
    std::uint32_t other = 0;
    std::uint32_t otherKernel = 0;
    std::thread([&] {
        other = CurrentThreadId();
        otherKernel = static_cast<std::uint32_t>(gettid());
    }).join();
    EXPECT_EQ(other, otherKernel);
    EXPECT_NE(other, mine);
}

TEST(CurrentThreadIdTest, AForkedChildAnswersItsOwnIdNotItsParents) {
    // Asked before the fork, so an id remembered in the parent's memory would be carried into the
    // child and show there.
    const std::uint32_t parent = CurrentThreadId();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::uint32_t id = CurrentThreadId();
        // The verdict travels as the exit status, since a failed expectation in the child would
        // not reach the parent; _exit skips the exit handlers inherited from it.
        _exit(id == static_cast<std::uint32_t>(gettid()) && id != parent ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
