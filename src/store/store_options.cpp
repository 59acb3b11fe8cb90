/*
 * Limits the three numeric options, working on a copy: retries of 9 become 5, -1 becomes 0.
 */
#include "store/store_options.h"

#include <algorithm>

StoreOptions ClampedOptions(StoreOptions options) {
    options.retries = std::clamp(options.retries, 0, kMaxRetries);
    options.requestsPerSecond = std::clamp(options.requestsPerSecond, 0, kMaxRequestsPerSecond);
    options.kilobytesPerSecond = std::clamp(options.kilobytesPerSecond, 0, kMaxKilobytesPerSecond);
    return options;
}
