#pragma once

#include <chrono>
#include <mutex>

#include "download/transfer_limiter.h"
#include "store/store_options.h"

// How the queue's tasks fetch beyond one request each: pictures already fetched skipped,
// transient failures retried after a back-off, requests and bytes paced by one limiter shared by
// every worker. Starts with all of it off, as a queue without a store keeps it. Any thread may
// read or change it.
class FetchPolicy {
public:
    FetchPolicy();

    void SetOptions(const StoreOptions& options);
    StoreOptions Options() const;
    TransferLimiter& Limiter() { return limiter_; }

    // The wait before retry number attempt (from 1): about 1 s, then about 4 s, each drawn
    // within a fifth of its length either way, so workers that failed together retry apart.
    static std::chrono::milliseconds RetryDelay(int attempt);

private:
    mutable std::mutex mutex_;
    StoreOptions options_;
    TransferLimiter limiter_;
};
