/*
 * Decides from a streak of failed tries when the host counts as down, and lets one waiting thread
 * at a time sleep towards a new try. Unreachable and Answered set the state AwaitHost reads; one
 * mutex guards it and is released before any sleep or wait.
 */
#include "download/host_outage.h"

#include <algorithm>

#include "download/run_control.h"

void HostOutage::SetWorkers(int workers) {
    std::lock_guard lock(mutex_);
    workers_ = std::max(workers, 1);
}

void HostOutage::SetProbeInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    probeInterval_ = interval;
}

bool HostOutage::Unreachable() {
    std::lock_guard lock(mutex_);
    ++unreachableInRow_;
    // With 4 workers the fourth failure in a row returns true; later ones return false because
    // down_ is already set.
    if (down_ || unreachableInRow_ < workers_) {
        return false;
    }
    down_ = true;
    return true;
}

bool HostOutage::Answered() {
    std::lock_guard lock(mutex_);
    unreachableInRow_ = 0;
    const bool wasDown = down_;
    down_ = false;
    return wasDown;
}

bool HostOutage::IsDown() const {
    std::lock_guard lock(mutex_);
    return down_;
}

bool HostOutage::IsProbing() const {
    std::lock_guard lock(mutex_);
    return probing_;
}

HostOutage::Turn HostOutage::AwaitHost(RunControl& control, const std::function<bool()>& stop) {
    for (;;) {
        bool prober = false;
        std::chrono::milliseconds interval{};
        {
            std::lock_guard lock(mutex_);
            if (!down_) {
                return Turn::kGoOn;
            }
            if (!probing_) {
                probing_ = prober = true;
                interval = probeInterval_;
            }
        }
        if (prober) {
            // The mutex must be free here: the predicate calls IsDown, which locks it again.
            const bool slept = control.SleepFor(interval, [&] { return stop() || !IsDown(); });
            {
                std::lock_guard lock(mutex_);
                // The turn is given back before the caller tries the host, so the next waiter
                // first sleeps an interval of its own.
                probing_ = false;
            }
            // the next waiter may take the turn once this one's try has failed
            control.Wake();
            if (slept) {
                return Turn::kProbe;
            }
            return stop() ? Turn::kStopped : Turn::kGoOn;
        }
        if (!control.WaitUntil([this] { return !IsDown() || !IsProbing(); }, stop)) {
            return Turn::kStopped;
        }
    }
}
