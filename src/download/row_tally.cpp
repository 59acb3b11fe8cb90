/*
 * Counts rows by status; running and retrying rows share one count, and a value outside the
 * enumeration changes none.
 */
#include "download/row_tally.h"

void RowTally::Add(RowStatus status) {
    switch (status) {
        case RowStatus::Waiting:
            ++waiting;
            break;
        case RowStatus::Running:
        case RowStatus::Retrying:
            ++active;
            break;
        case RowStatus::Done:
            ++done;
            break;
        case RowStatus::Skipped:
            ++skipped;
            break;
        case RowStatus::Failed:
            ++failed;
            break;
    }
}
