#include "download/fetch_policy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr double kFirstDelayMs = 1000;
constexpr double kGrowth = 4;
constexpr double kJitter = 0.2;

}  // namespace

FetchPolicy::FetchPolicy() : options_{false, false, 0, 0, 0} {}

void FetchPolicy::SetOptions(const StoreOptions& options) {
    const StoreOptions clamped = ClampedOptions(options);
    {
        std::lock_guard lock(mutex_);
        options_ = clamped;
    }
    limiter_.SetRates(clamped.requestsPerSecond, clamped.kilobytesPerSecond);
}

StoreOptions FetchPolicy::Options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

std::chrono::milliseconds FetchPolicy::RetryDelay(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const double base = kFirstDelayMs * std::pow(kGrowth, std::max(attempt, 1) - 1);
    std::uniform_real_distribution<double> spread(1 - kJitter, 1 + kJitter);
    return std::chrono::milliseconds(static_cast<std::int64_t>(base * spread(random)));
}
