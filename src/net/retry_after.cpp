/*
 * Reads a header value as a count of seconds or as one of three date forms and turns it into a
 * wait measured from the caller's now. The value is trimmed and tried as digits first, then given
 * to one date form after another; each builds its own reader at the start of the text, so a failed
 * attempt leaves nothing behind for the next. The forms only collect numbers, and one shared step
 * checks their ranges and makes a UTC time of them. The outer function bounds the result to a wait
 * the caller can use as it is.
 */
#include "net/retry_after.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

constexpr std::string_view kSpace = " \t";
// saturates well below what a time point can add without overflow
constexpr int64_t kMaxSeconds = int64_t{1} << 40;

// A name's place gives the month's number less one, so the order matters. No name in these tables
// begins another of the same table, so the first match is the right one.
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> kLongDays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Reads a date's parts in order; any mismatch leaves it failed.
class DateReader {
public:
    explicit DateReader(std::string_view text) : rest_(text) {}

    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && rest_.empty(); }

    void Literal(std::string_view literal) {
        // A text shorter than the literal compares unequal, so running out of input fails here
        // like any other mismatch.
        ok_ = ok_ && rest_.substr(0, literal.size()) == literal;
        // Moves on even after a mismatch, which does no harm: a failed reader never becomes good
        // again.
        Skip(literal.size());
    }
    template <std::size_t N>
    void OneOf(const std::array<std::string_view, N>& words, int* index = nullptr) {
        for (std::size_t i = 0; ok_ && i < N; ++i) {
            if (rest_.substr(0, words[i].size()) == words[i]) {
                Skip(words[i].size());
                if (index != nullptr) {
                    *index = static_cast<int>(i);
                }
                return;
            }
        }
        // Reached when no word fits and also when the reader had already failed, so the earlier
        // failure stands.
        ok_ = false;
    }
    // Exactly count digits, or a blank and count - 1 digits where the form allows it.
    int Number(std::size_t count, bool blankPadded = false) {
        // With count 2, " 6" skips the blank and reads one digit, giving 6, while "16" reads both.
        if (blankPadded && !rest_.empty() && rest_.front() == ' ') {
            Skip(1);
            --count;
        }
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // The order of the tests matters: front() on an empty view is undefined, so emptiness
            // is ruled out first.
            ok_ = ok_ && !rest_.empty() && rest_.front() >= '0' && rest_.front() <= '9';
            if (!ok_) {
                return 0;
            }
            value = value * 10 + (rest_.front() - '0');
            Skip(1);
        }
        return value;
    }

private:
    // remove_prefix past the end is undefined, so the count is cut to what is left.
    void Skip(std::size_t count) { rest_.remove_prefix(std::min(count, rest_.size())); }

    std::string_view rest_;
    bool ok_ = true;
};

struct DateParts {
    int year = 0;
    int month = 0;  // from 1
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

void ReadTime(DateReader& reader, DateParts& parts) {
    parts.hour = reader.Number(2);
    reader.Literal(":");
    parts.minute = reader.Number(2);
    reader.Literal(":");
    parts.second = reader.Number(2);
}

void ReadMonth(DateReader& reader, DateParts& parts) {
    int index = 0;
    reader.OneOf(kMonths, &index);
    // A name that did not match leaves index 0 and so month 1, but the reader has failed by then
    // and the parts are thrown away.
    parts.month = index + 1;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<DateParts> ReadFixDate(std::string_view text) {
    DateReader reader(text);
    DateParts parts;
    reader.OneOf(kDays);
    reader.Literal(", ");
    parts.day = reader.Number(2);
    reader.Literal(" ");
    ReadMonth(reader, parts);
    reader.Literal(" ");
    parts.year = reader.Number(4);
    reader.Literal(" ");
    ReadTime(reader, parts);
    reader.Literal(" GMT");
    // The single check for every step above: AtEnd needs all of them to have matched and no text
    // to remain, so trailing characters refuse the date.
    return reader.AtEnd() ? std::optional(parts) : std::nullopt;
}

// "Sunday, 06-Nov-94 08:49:37 GMT": a year more than 50 years ahead is of the century before.
std::optional<DateParts> ReadObsoleteDate(std::string_view text, int thisYear) {
    DateReader reader(text);
    DateParts parts;
    reader.OneOf(kLongDays);
    reader.Literal(", ");
    parts.day = reader.Number(2);
    reader.Literal("-");
    ReadMonth(reader, parts);
    reader.Literal("-");
    // In 2024, "94" becomes 2094, which is past 2074 and so turns into 1994; "30" becomes 2030 and
    // stays.
    parts.year = thisYear / 100 * 100 + reader.Number(2);
    if (parts.year > thisYear + 50) {
        parts.year -= 100;
    }
    reader.Literal(" ");
    ReadTime(reader, parts);
    reader.Literal(" GMT");
    return reader.AtEnd() ? std::optional(parts) : std::nullopt;
}

// "Sun Nov  6 08:49:37 1994"
std::optional<DateParts> ReadClockDate(std::string_view text) {
    DateReader reader(text);
    DateParts parts;
    reader.OneOf(kDays);
    reader.Literal(" ");
    ReadMonth(reader, parts);
    reader.Literal(" ");
    parts.day = reader.Number(2, true);
    reader.Literal(" ");
    ReadTime(reader, parts);
    reader.Literal(" ");
    parts.year = reader.Number(4);
    return reader.AtEnd() ? std::optional(parts) : std::nullopt;
}

std::optional<std::chrono::sys_seconds> TimeOf(const DateParts& parts) {
    const std::chrono::year_month_day date{std::chrono::year(parts.year),
                                           std::chrono::month(static_cast<unsigned>(parts.month)),
                                           std::chrono::day(static_cast<unsigned>(parts.day))};
    // date.ok() refuses month 13, day 0 or 30 February. The lower bounds of the time need no test,
    // as Number never answers below 0. Second 60 is let through for a leap second: 23:59:60 adds
    // up to midnight of the next day.
    if (!date.ok() || parts.hour > 23 || parts.minute > 59 || parts.second > 60) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date) + std::chrono::hours(parts.hour) +
           std::chrono::minutes(parts.minute) + seconds(parts.second);
}

std::optional<seconds> DelaySeconds(std::string_view digits) {
    // all_of is true for an empty range, so emptiness needs its own test. A sign is no digit, so
    // "-5" is refused here and then by each date form.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : digits) {
        // Cutting at each digit keeps the product in range: 2^40 times 10 plus 9 is far below the
        // int64_t limit. Once the cap is reached, further digits leave it there.
        value = std::min(value * 10 + (c - '0'), kMaxSeconds);
    }
    return seconds(value);
}

int YearOf(system_clock::time_point now) {
    return static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
}

}  // namespace

std::optional<seconds> ParseRetryAfter(std::string_view value, system_clock::time_point now) {
    const std::size_t first = value.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // At least one character is not blank here, so find_last_not_of finds it and the length is at
    // least 1.
    const std::string_view text = value.substr(first, value.find_last_not_of(kSpace) - first + 1);
    // Each date form starts with a day's name, so a text of digits alone can never be meant as a
    // date.
    if (const std::optional<seconds> delay = DelaySeconds(text)) {
        return delay;
    }
    std::optional<DateParts> parts = ReadFixDate(text);
    if (!parts) {
        parts = ReadObsoleteDate(text, YearOf(now));
    }
    if (!parts) {
        parts = ReadClockDate(text);
    }
    const std::optional<std::chrono::sys_seconds> date = parts ? TimeOf(*parts) : std::nullopt;
    if (!date) {
        return std::nullopt;
    }
    // in whole seconds from the start of this one, so a retry never comes before the date and a
    // date of any year holds without overflow
    return *date - std::chrono::floor<seconds>(now);
}

seconds RetryAfterWait(std::string_view value, system_clock::time_point now) {
    const std::optional<seconds> asked = ParseRetryAfter(value, now);
    // 86401 seconds counts as absurd and gives 30, 86400 is still taken and capped to 120, and a
    // date already past gives 0.
    if (!asked || *asked > kRetryAfterAbsurd) {
        return kRetryAfterAbsent;
    }
    return std::clamp(*asked, seconds(0), kRetryAfterCap);
}
