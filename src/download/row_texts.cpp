/*
 * Turns a report's raw numbers into UTF-16 cell text. std::to_chars writes the digits into a stack
 * buffer, Ascii widens them, and the callers append units or words, so no global locale takes
 * part.
 */
#include "download/row_texts.h"

#include <charconv>

namespace row_texts {

std::u16string Ascii(std::string_view text) {
    // Each byte becomes one unit unchanged, which is right only for ASCII input such as digits.
    return std::u16string(text.begin(), text.end());
}

std::u16string Decimal(int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Ascii(std::string_view(buffer, result.ptr - buffer));
}

std::u16string TwoDecimals(double value) {
    // The largest finite double has 309 digits before the point; sign, point and two decimals
    // still fit.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) {
        return u"0.00";
    }
    return Ascii(std::string_view(buffer, result.ptr - buffer));
}

std::u16string Size(int64_t bytesDone) {
    return Decimal(bytesDone / 1024) + u"KB";
}

std::u16string Speed(int64_t bytesDone, double elapsedSeconds) {
    // The negated comparison also catches NaN, besides zero and negative times.
    if (!(elapsedSeconds > 0)) {
        return u"0KB/s";
    }
    return TwoDecimals(static_cast<double>(bytesDone) * (1.0 / 1024) / elapsedSeconds) + u"KB/s";
}

std::u16string Progress(int64_t bytesDone, int64_t totalBytes, RowStatus status) {
    switch (status) {
        case RowStatus::Done:
            return u"完成";
        case RowStatus::Failed:
            return u"失败";
        case RowStatus::Skipped:
            return u"跳过";
        default:
            break;
    }
    // A total of zero would divide by zero below.
    if (totalBytes <= 0) {
        return u"0%";
    }
    // Multiplying first keeps the integer division useful: 1 of 3 gives 33%, 999 of 1000 gives
    // 99%.
    return Decimal(bytesDone * 100 / totalBytes) + u"%";
}

std::u16string Retry(int attempt, int attempts) {
    return u"重试 " + Decimal(attempt) + u"/" + Decimal(attempts);
}

std::u16string Time(double elapsedSeconds) {
    return TwoDecimals(elapsedSeconds) + u" 秒";
}

std::u16string Sequence(int sequenceNumber) {
    return Decimal(sequenceNumber);
}

std::u16string Kilobytes(int64_t bytes) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(bytes) / 1024,
                      std::chars_format::fixed, 2);
    return result.ec == std::errc() ? Ascii(std::string_view(buffer, result.ptr - buffer))
                                    : u"0.00";
}

}  // namespace row_texts
