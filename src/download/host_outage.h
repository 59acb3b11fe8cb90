#pragma once

#include <chrono>
#include <functional>
#include <mutex>

class RunControl;

// Whether the picture host can be reached. Tasks tell it of each try: one that found the host
// refusing or unreachable, or one it answered. Once as many tries in a row as there are workers
// found it unreachable, every worker at once, the host counts as down: tasks wait instead of
// spending their retries, and after each probe interval one of them tries again, until the host
// answers. Any thread.
class HostOutage {
public:
    static constexpr std::chrono::milliseconds kProbeInterval{15000};

    void SetWorkers(int workers);
    void SetProbeInterval(std::chrono::milliseconds interval);

    // Each true only when the host's standing changed with this try: it is down now, or back.
    bool Unreachable();
    bool Answered();
    bool IsDown() const;

    enum class Turn {
        kGoOn,     // the host is not down: fetch
        kProbe,    // the host is still down and it is this task's turn to try it
        kStopped,  // stop() held first
    };
    // At once kGoOn while the host is not down; otherwise waits for the host or for a turn.
    Turn AwaitHost(RunControl& control, const std::function<bool()>& stop);

private:
    bool IsProbing() const;

    mutable std::mutex mutex_;
    int workers_ = 1;
    int unreachableInRow_ = 0;
    bool down_ = false;
    bool probing_ = false;
    std::chrono::milliseconds probeInterval_ = kProbeInterval;
};
