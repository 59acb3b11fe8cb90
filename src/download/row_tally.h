#pragma once

#include "download/row_status.h"

// How many rows stand in each state, by their last reports.
struct RowTally {
    int waiting = 0;
    // running or waiting for a retry
    int active = 0;
    int done = 0;
    int skipped = 0;
    int failed = 0;

    void Add(RowStatus status);
    int Rows() const { return waiting + active + done + skipped + failed; }
    // Rows whose picture is not saved yet: not begun (or paused), still going, or failed.
    int Unfinished() const { return waiting + active + failed; }
};
