/*
 * Brings options into range: retries of 9 become 5 and -3 become 0, while the network part goes
 * through WithValidAddresses.
 */
#include "store/store_options.h"

#include <algorithm>
#include <utility>

StoreOptions ClampedOptions(StoreOptions options) {
    options.retries = std::clamp(options.retries, 0, kMaxRetries);
    options.requestsPerSecond = std::clamp(options.requestsPerSecond, 0, kMaxRequestsPerSecond);
    options.kilobytesPerSecond = std::clamp(options.kilobytesPerSecond, 0, kMaxKilobytesPerSecond);
    options.network = WithValidAddresses(std::move(options.network));
    return options;
}
