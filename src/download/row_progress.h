#pragma once

#include <cstdint>
#include <optional>

#include "download/row_status.h"

// A row's transfer as numbers, for a view that draws it or words it rather than reads its cells.
struct RowProgress {
    RowStatus status = RowStatus::Waiting;
    int64_t bytesDone = 0;
    int64_t totalBytes = 0;
    double elapsedSeconds = 0;
    // for Retrying: the attempt about to be made, of how many retries
    int attempt = 0;
    int attempts = 0;

    // The share the progress cell shows as a percentage, from 0.01 to 1, to the same whole
    // percent; none while the cell shows a word ("完成", "失败", "跳过", a retry) or 0%.
    std::optional<double> ShownFraction() const;
};
