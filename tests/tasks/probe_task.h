/*
 * Supplies a task whose run, cancel and deletion leave traces in a Journal that the test reads. An
 * optional gate holds a run open, so a test can fix which tasks are busy at a given moment. Tasks
 * refer to the journal and gate without owning them, so both must outlive every task that uses
 * them.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/gate.h"
#include "tasks/default_info.h"
#include "tasks/root_monitor.h"

// What happened to the probe tasks of one test.
struct Journal {
    std::mutex mutex;
    std::vector<int> started;
    std::chrono::steady_clock::time_point lastDeletion;
    std::atomic<int> deleted{0};
    std::atomic<int> cancelled{0};

    std::vector<int> StartedSoFar() {
        std::lock_guard lock(mutex);
        return started;
    }
    void NoteDeletion() {
        {
            std::lock_guard lock(mutex);
            lastDeletion = std::chrono::steady_clock::now();
        }
        // Counted after the time is stored, so whoever sees the new count also finds a deletion
        // time at least that recent.
        deleted.fetch_add(1);
    }
    std::chrono::steady_clock::time_point LastDeletionTime() {
        std::lock_guard lock(mutex);
        return lastDeletion;
    }
};

class ProbeTask : public RootMonitor {
public:
    ProbeTask(Journal& journal, int id, Gate* gate = nullptr,
              std::optional<std::int64_t> created = std::nullopt, bool autoDelete = true)
        : RootMonitor(""),
          journal_(journal),
          id_(id),
          gate_(gate),
          created_(created),
          autoDelete_(autoDelete) {}
    ~ProbeTask() override { journal_.NoteDeletion(); }

    void run() override {
        {
            std::lock_guard lock(journal_.mutex);
            // Noted before the wait on the gate, so a task that is still blocked already counts as
            // started.
            journal_.started.push_back(id_);
        }
        if (gate_ != nullptr) {
            gate_->Wait();
        }
    }
    bool autoDelete() const override { return autoDelete_; }
    // Lets a gated run return, as a real task's cancel ends its work.
    void cancel() override {
        journal_.cancelled.fetch_add(1);
        if (gate_ != nullptr) {
            gate_->Open();
        }
    }
    std::int64_t creationTime() const override {
        // A creation time given by the test replaces the real one, so age can be chosen without
        // waiting.
        return created_ ? *created_ : RootMonitor::creationTime();
    }
    std::unique_ptr<IInfo> describe() override {
        // Carries the task's id as the info's number, so a description can be matched to its task.
        return std::make_unique<DefaultInfo>("probe", id_, 0, false, 0, false);
    }
    int id() const { return id_; }

private:
    Journal& journal_;
    const int id_;
    Gate* const gate_;
    const std::optional<std::int64_t> created_;
    const bool autoDelete_;
};
