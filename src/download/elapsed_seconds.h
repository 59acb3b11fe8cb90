/*
 * Measures fractional seconds on the monotonic clock, unaffected by wall-clock changes.
 */
#pragma once

#include <chrono>

inline double ElapsedSeconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
