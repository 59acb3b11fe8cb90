/*
 * Integer division rounds down, so 1999 of 2000 bytes gives 0.99, and less than one percent gives
 * none.
 */
#include "download/row_progress.h"

#include <algorithm>

std::optional<double> RowProgress::ShownFraction() const {
    if (IsFinal(status) || status == RowStatus::Retrying || totalBytes <= 0) {
        return std::nullopt;
    }
    const int64_t percent = bytesDone * 100 / totalBytes;
    if (percent <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(std::min<int64_t>(percent, 100)) / 100.0;
}
