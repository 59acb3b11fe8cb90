/*
 * Records, at each timer firing, how far the time since the previous one exceeded the interval.
 * Start has to set last_ first, or the first firing would have nothing to measure from. Stopping
 * keeps the recorded values.
 */
#include "support/lateness_probe.h"

#include <algorithm>
#include <utility>

LatenessProbe::LatenessProbe(std::chrono::milliseconds interval, std::function<void()> tick)
    : interval_(interval), tick_(std::move(tick)) {
    // Qt's default coarse timer may stray by 5 % of the interval, which would read as lateness.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Fired(); });
}

void LatenessProbe::Start() {
    last_ = std::chrono::steady_clock::now();
    timer_.start();
}

double LatenessProbe::LongestMs() const {
    return lateMs_.empty() ? 0 : *std::max_element(lateMs_.begin(), lateMs_.end());
}

int LatenessProbe::LaterThan(double ms) const {
    return static_cast<int>(
        std::count_if(lateMs_.begin(), lateMs_.end(), [ms](double late) { return late > ms; }));
}

void LatenessProbe::Fired() {
    const auto now = std::chrono::steady_clock::now();
    // At an interval of 10 ms, a gap of 14 ms counts as 4; a gap shorter than the interval counts
    // as negative.
    const double late = std::chrono::duration<double, std::milli>(now - last_ - interval_).count();
    last_ = now;
    lateMs_.push_back(late);
    tick_();
}
