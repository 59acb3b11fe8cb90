#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QTimer>

// A timer on the user-interface thread that fires every interval and records how late each
// firing came: how long the thread was kept from its events. After each firing it calls tick.
class LatenessProbe {
public:
    LatenessProbe(std::chrono::milliseconds interval, std::function<void()> tick);

    void Start();
    void Stop() { timer_.stop(); }
    double LongestMs() const;
    int Firings() const { return static_cast<int>(lateMs_.size()); }
    // Firings that came more than ms late.
    int LaterThan(double ms) const;

private:
    void Fired();

    std::chrono::milliseconds interval_;
    std::function<void()> tick_;
    QTimer timer_;
    std::chrono::steady_clock::time_point last_{};
    std::vector<double> lateMs_;
};
