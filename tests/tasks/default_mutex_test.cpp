/*
 * Checks that DefaultMutex is recursive: two locks by one thread need two unlocks before another
 * gets in.
 */
#include "tasks/default_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(DefaultMutexTest, OwnerMayLockAgainAndOthersWaitForTheLastUnlock) {
    DefaultMutex mutex;
    std::atomic<bool> otherHasIt{false};
    mutex.lock();
    mutex.lock();
    std::thread other([&] {
        mutex.lock();
        otherHasIt = true;
        mutex.unlock();
    });
    mutex.unlock();
    // Gives the other thread time to get in, should one unlock be enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherHasIt.load());
    mutex.unlock();
    other.join();
    EXPECT_TRUE(otherHasIt.load());
}

}  // namespace
