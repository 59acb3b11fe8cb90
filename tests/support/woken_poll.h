#pragma once

#include <atomic>

// Waits until fd has one of events or timeoutMs pass (-1: no limit), retrying an interrupted
// wait; false on a time-out, an error, a byte on wakeFd or once stopping is set: a loopback
// server's threads wait so, and its stop writes to wakeFd to end every wait at once.
bool PollUnlessWoken(int fd, short events, int wakeFd, const std::atomic<bool>& stopping,
                     int timeoutMs);
