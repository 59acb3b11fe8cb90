#pragma once

#include <chrono>
#include <mutex>

#include "download/host_outage.h"
#include "download/transfer_limiter.h"
#include "store/store_options.h"

// How the queue's tasks fetch beyond one request each: pictures already fetched skipped,
// transient failures retried after a back-off, and while retries are on, waits for a host that
// no worker can reach, instead of retries spent on it; requests and bytes paced by one limiter
// shared by every worker. Starts with all of it off, as a queue without a store keeps it. Any
// thread may read or change it.
class FetchPolicy {
public:
    FetchPolicy();

    void SetOptions(const StoreOptions& options);
    StoreOptions Options() const;
    TransferLimiter& Limiter() { return limiter_; }
    HostOutage& Outage() { return outage_; }

    // The wait before retry number attempt (from 1): about 1 s, 4 s, 16 s and on, four times the
    // one before, each drawn within a fifth of its length either way, so workers that failed
    // together retry apart.
    static std::chrono::milliseconds RetryDelay(int attempt);

private:
    mutable std::mutex mutex_;
    StoreOptions options_;
    TransferLimiter limiter_;
    HostOutage outage_;
};
