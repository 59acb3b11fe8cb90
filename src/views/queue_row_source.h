#pragma once

#include <cstddef>
#include <string>

#include "download/queue_rows.h"
#include "download/row_progress.h"
#include "net/transfer_failure.h"

// Where the queue table reads its rows: the cells, a row's transfer as numbers, why a failed row
// failed, and which rows changed since the last take.
class QueueRowSource {
public:
    virtual std::u16string CellText(std::size_t row, int column) const = 0;
    virtual RowProgress Progress(std::size_t row) const = 0;
    // None unless the row failed.
    virtual FailureReason Failure(std::size_t row) const = 0;
    virtual RowChanges TakeRowChanges() = 0;

protected:
    ~QueueRowSource() = default;
};
