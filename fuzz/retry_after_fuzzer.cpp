// A Retry-After value of any bytes: the wait is always within its bounds.
#include <cstdlib>

#include "fuzz_input.h"
#include "net/retry_after.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value = fuzz_input::Bytes(data, size);
    // The epoch and 5 January 2027 stand in for the current time, so an HTTP date between them,
    // say in 2026, is ahead of the first and behind the second.
    for (const auto now : {std::chrono::system_clock::time_point(),
                           std::chrono::system_clock::time_point(
                               std::chrono::sys_days(std::chrono::year(2027) / 1 / 5))}) {
        const std::chrono::seconds wait = RetryAfterWait(value, now);
        if (wait < std::chrono::seconds(0) || wait > kRetryAfterCap) {
            std::abort();
        }
        const auto asked = ParseRetryAfter(value, now);
        // Only a parsed wait from zero to the cap must come back unchanged; no value, or one out
        // of range, is held to the bounds alone.
        if (asked && *asked >= std::chrono::seconds(0) && *asked <= kRetryAfterCap &&
            wait != *asked) {
            std::abort();
        }
    }
    return 0;
}
