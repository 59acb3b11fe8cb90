/*
 * Takes the main window's place while a queue runs, so that tests can steer the run and see what
 * it reported. Status texts from the workers and from the queue go into one list under a mutex.
 * The flags and counters are atomics, which a test may read directly while workers change them.
 * Calls that would alter the list or show something do nothing.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/status_monitor.h"

// The main window's requests and status line, recorded; safe from every thread.
class FakeStatusMonitor final : public IStatusMonitor {
public:
    void ReportCount(int count) override { reportedCount = count; }
    void SetStatusText(const std::u16string& text) override {
        std::lock_guard lock(mutex_);
        statusTexts_.push_back(text);
    }
    void ShowWorkerStatus(long, const std::u16string& text, int) override { SetStatusText(text); }
    void RequestCancel() override { cancel = true; }
    bool IsCancelRequested() override { return cancel; }
    void RequestPause() override { pause = true; }
    bool IsPauseRequested() override { return pause; }
    void ClearRequests() override {
        cancel = false;
        pause = false;
    }
    // Counts up and is never set back, so a test waits for the value it read before plus one.
    void NotifyQueueStopped() override { ++stops; }
    void AddDownload(const std::u16string&, const std::u16string&, const std::u16string&,
                     const std::u16string&, const std::u16string&, const std::u16string&) override {
    }
    void SetThreadCount(int) override {}
    void ShowQueueAndStart() override {}
    void ShowPreview(const std::u16string&, const std::u16string&, const std::u16string&, QWidget*,
                     bool) override {}
    void ClearQueue() override {}

    std::vector<std::u16string> StatusTexts() const {
        std::lock_guard lock(mutex_);
        return statusTexts_;
    }
    std::u16string LastStatusText() const {
        std::lock_guard lock(mutex_);
        return statusTexts_.empty() ? std::u16string() : statusTexts_.back();
    }

    std::atomic<bool> cancel{false};
    std::atomic<bool> pause{false};
    std::atomic<int> stops{0};
    // -1 means that no count has been reported yet.
    std::atomic<int> reportedCount{-1};

private:
    mutable std::mutex mutex_;
    std::vector<std::u16string> statusTexts_;
};
