#include "download/run_intake.h"

void RunIntake::Open() {
    closed_.store(false);
}

void RunIntake::Close() {
    closed_.store(true);
    control_.Wake();
}

bool RunIntake::IsClosed() const {
    return closed_.load();
}

void RunIntake::EntryAdded() {
    // while closed no run waits for it
    if (!closed_.load()) {
        control_.Wake();
    }
}
