/*
 * Feeds Retry-After values and a fixed clock to two functions: ParseRetryAfter, which answers the
 * wait a value asks for or nothing when it can't be read, and RetryAfterWait, which turns the same
 * value into the wait to keep. The first test runs both over one table, so each row shows the raw
 * reading beside the bounded one. The second covers how a two-digit year gets its century, counted
 * from the time passed in.
 */
#include "net/retry_after.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::chrono::seconds;

// Sun, 06 Nov 1994 08:49:37 GMT, and half a second into it
const std::chrono::system_clock::time_point kNow =
    std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + std::chrono::hours(8) +
    std::chrono::minutes(49) + seconds(37) + std::chrono::milliseconds(500);

struct WaitCase {
    std::string value;
    std::optional<seconds> asked;
    seconds wait;
};

TEST(RetryAfterTest, WaitsAskedForAreCappedAndNonsenseTakenAsAbsent) {
    // A date's distance is rounded up to whole seconds: 08:50:20 less 08:49:37.5 is 42.5, read as
    // 43, and the passed 08:00:00 is -2977.5, read as -2977. A wait of 120 stands, 121 and 86400
    // become the cap, and 86401 counts as absent. The 26-digit number reads as 2^40, still far
    // above that limit.
    const WaitCase cases[] = {
        {"", std::nullopt, kRetryAfterAbsent},
        {"0", seconds(0), seconds(0)},
        {"1", seconds(1), seconds(1)},
        {" \t10 ", seconds(10), seconds(10)},
        {"120", seconds(120), seconds(120)},
        {"121", seconds(121), kRetryAfterCap},
        {"86400", seconds(86400), kRetryAfterCap},
        {"86401", seconds(86401), kRetryAfterAbsent},
        {"1000000000000", seconds(1'000'000'000'000), kRetryAfterAbsent},
        {"99999999999999999999999999", seconds(int64_t{1} << 40), kRetryAfterAbsent},
        {"-1", std::nullopt, kRetryAfterAbsent},
        {"+5", std::nullopt, kRetryAfterAbsent},
        {"1.5", std::nullopt, kRetryAfterAbsent},
        {"5s", std::nullopt, kRetryAfterAbsent},
        {"soon", std::nullopt, kRetryAfterAbsent},
        // the three forms of a date, 43 seconds on
        {"Sun, 06 Nov 1994 08:50:20 GMT", seconds(43), seconds(43)},
        {"Sunday, 06-Nov-94 08:50:20 GMT", seconds(43), seconds(43)},
        {"Sun Nov  6 08:50:20 1994", seconds(43), seconds(43)},
        {"Sun, 06 Nov 1994 08:59:37 GMT", seconds(600), kRetryAfterCap},
        // passed: ask again at once
        {"Sun, 06 Nov 1994 08:00:00 GMT", seconds(-2977), seconds(0)},
        {"Fri, 31 Dec 9999 23:59:59 GMT", seconds(253402300799 - 784111777), kRetryAfterAbsent},
        {"Sun, 31 Nov 1994 08:50:20 GMT", std::nullopt, kRetryAfterAbsent},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt, kRetryAfterAbsent},
        {"Sun, 06 Nov 1994 08:50:20 UTC", std::nullopt, kRetryAfterAbsent},
        {"Sun, 6 Nov 1994 08:50:20 GMT", std::nullopt, kRetryAfterAbsent},
        {"sun, 06 nov 1994 08:50:20 GMT", std::nullopt, kRetryAfterAbsent},
        {"Sun, 06 Nov 1994 08:50:20 GMT trailing", std::nullopt, kRetryAfterAbsent},
        {"Sun, 06 Foo 1994 08:50:20 GMT", std::nullopt, kRetryAfterAbsent},
        {"Sun, 06 Nov 1994", std::nullopt, kRetryAfterAbsent},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ParseRetryAfter(c.value, kNow), c.asked);
        EXPECT_EQ(RetryAfterWait(c.value, kNow), c.wait);
    }
}

TEST(RetryAfterTest, TwoDigitYearsMoreThanFiftyYearsAheadAreOfTheCenturyBefore) {
    const auto in2027 = std::chrono::sys_days(std::chrono::year(2027) / 1 / 5);
    EXPECT_EQ(ParseRetryAfter("Tuesday, 05-Jan-27 00:01:00 GMT", in2027), seconds(60));
    EXPECT_EQ(ParseRetryAfter("Tuesday, 05-Jan-77 00:00:00 GMT", in2027),
              std::chrono::sys_days(std::chrono::year(2077) / 1 / 5) - in2027);
    // 2078 would be 51 years ahead, so 78 reads as 1978. 5 January 1978 was a Thursday, so this
    // also needs the weekday not to be checked against the date.
    EXPECT_LT(*ParseRetryAfter("Wednesday, 05-Jan-78 00:00:00 GMT", in2027), seconds(0));
}

}  // namespace
