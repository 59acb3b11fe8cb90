/*
 * Polls a condition against a steady clock, which changes to the system time do not affect.
 */
#include "support/wait_until.h"

#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               const std::function<void()>& betweenPolls) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it is tried at least once, even with a zero
    // timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        if (betweenPolls) {
            betweenPolls();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}
