#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/row_status.h"

// The texts of one row's report cells, formatted only when someone reads them.
namespace row_texts {

std::u16string Size(int64_t bytesDone);
std::u16string Speed(int64_t bytesDone, double elapsedSeconds);
std::u16string Progress(int64_t bytesDone, int64_t totalBytes, RowStatus status);
// "重试 attempt/attempts"
std::u16string Retry(int attempt, int attempts);
std::u16string Time(double elapsedSeconds);
std::u16string Sequence(int sequenceNumber);

std::u16string Ascii(std::string_view text);
std::u16string Decimal(int64_t value);
// bytes in KB with two decimals, as the status line's transfer text shows them
std::u16string Kilobytes(int64_t bytes);
// "%0.2f" without the C locale's decimal separator, which the GUI may have changed.
std::u16string TwoDecimals(double value);

}  // namespace row_texts
