#pragma once

// The options beyond the settings record, kept in the database.
struct StoreOptions {
    bool restoreQueue = true;
    bool skipFetched = true;
    int retries = 2;
    // 0: no limit
    int requestsPerSecond = 0;
    int kilobytesPerSecond = 0;
};

inline constexpr int kMaxRetries = 5;
inline constexpr int kMaxRequestsPerSecond = 1000;
inline constexpr int kMaxKilobytesPerSecond = 1000000;

// Each number brought into its range, so a hand-edited database cannot ask for the absurd.
StoreOptions ClampedOptions(StoreOptions options);
