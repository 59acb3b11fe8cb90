/*
 * Keeps what a queue reports so that a test can look at it later or from another thread. Texts and
 * the last run's end sit behind one mutex and are handed out as copies; the single values are
 * atomics. Transfer, worker and host reports arrive through the base class, which words them and
 * calls SetStatusText here.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "support/quiet_queue_monitor.h"

// The queue's status texts, counts and stops, recorded; safe from every thread.
class RecordingQueueMonitor : public QuietQueueMonitor {
public:
    void ReportCount(int count) override { reportedCount = count; }
    void SetStatusText(std::u16string_view text) override {
        std::lock_guard lock(mutex_);
        statusTexts_.emplace_back(text);
    }
    void ReportRunEnd(const RunEnded& ended) override {
        lastEnd = ended.end;
        {
            std::lock_guard lock(mutex_);
            lastEnded_ = ended;
        }
        // Called with the lock released, because it leads to SetStatusText, which takes the same
        // non-recursive mutex.
        QuietQueueMonitor::ReportRunEnd(ended);
    }
    void NotifyQueueStopped() override { ++stops; }

    std::vector<std::u16string> StatusTexts() const {
        std::lock_guard lock(mutex_);
        return statusTexts_;
    }
    RunEnded LastEnded() const {
        std::lock_guard lock(mutex_);
        return lastEnded_;
    }
    std::u16string LastStatusText() const {
        std::lock_guard lock(mutex_);
        return statusTexts_.empty() ? std::u16string() : statusTexts_.back();
    }

    std::atomic<RunEnd> lastEnd{RunEnd::Done};
    std::atomic<int> stops{0};
    // Stays at -1 until a count is reported, which tells "none yet" from a count of 0.
    std::atomic<int> reportedCount{-1};

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> statusTexts_;
    RunEnded lastEnded_;
};
