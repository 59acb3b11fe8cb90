#pragma once

#include <atomic>

#include "download/run_control.h"

// Whether an open run is still to take entries added after it started: open until Close. An
// added entry and the close wake the run's wait. Any thread may add, open and close.
class RunIntake {
public:
    explicit RunIntake(RunControl& control) : control_(control) {}

    // Entries added from now on are the open run's, until Close.
    void Open();
    void Close();
    bool IsClosed() const;
    // Called once an entry was appended: wakes the run waiting for it.
    void EntryAdded();

private:
    RunControl& control_;
    std::atomic<bool> closed_{true};
};
