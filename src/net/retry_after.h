#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// The waits a 429 or 503 answer may ask for, and what is taken when it asks for none or for
// nonsense.
inline constexpr std::chrono::seconds kRetryAfterCap{120};
inline constexpr std::chrono::seconds kRetryAfterAbsent{30};
// further than this is no real request to wait: taken as absent rather than capped
inline constexpr std::chrono::seconds kRetryAfterAbsurd{24 * 60 * 60};

// The wait a Retry-After value asks for: delay-seconds, or an HTTP date in any of its three
// forms, less now (negative when the date has passed). Nothing for a value of neither form,
// a negative number among them; a number too large to hold saturates.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now);

// How long to wait before asking again: the value's wait within 0 and the cap; absent, garbage
// or absurd values wait kRetryAfterAbsent.
std::chrono::seconds RetryAfterWait(std::string_view value,
                                    std::chrono::system_clock::time_point now);
