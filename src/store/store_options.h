#pragma once

#include "net/network_options.h"

// The options beyond the settings record, kept in the database.
struct StoreOptions {
    // every field, so a new one is never left out of a comparison
    bool operator==(const StoreOptions&) const = default;

    bool restoreQueue = true;
    bool skipFetched = true;
    int retries = 2;
    // 0: no limit
    int requestsPerSecond = 0;
    int kilobytesPerSecond = 0;
    // how the site is reached; a hand-edited address that does not parse is taken as empty
    NetworkOptions network{};
    // the queue page: ask before 清空列表 drops unfinished rows, start the restored unfinished
    // entries once the window is up, keep the newest active row in view
    bool confirmClear = true;
    bool resumeAtStart = false;
    bool followDownloads = true;
    // an album.json beside the pictures of every album folder a run fills
    bool writeInfo = false;
};

inline constexpr int kMaxRetries = 5;
inline constexpr int kMaxRequestsPerSecond = 1000;
inline constexpr int kMaxKilobytesPerSecond = 1000000;

// Each number brought into its range and each address checked, so a hand-edited database
// cannot ask for the absurd.
StoreOptions ClampedOptions(StoreOptions options);
