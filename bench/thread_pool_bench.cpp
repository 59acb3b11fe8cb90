// Offering 100,000 tasks to a pool whose workers are all held busy, against appending the same
// pointers to a std::deque under a std::mutex in the same run. The "ratio" counter is the pool's
// time divided by the deque's; it should stay at or below 3.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/gate.h"
#include "tasks/root_monitor.h"
#include "tasks/thread_pool.h"

namespace {

constexpr int kTasks = 100000;
constexpr int kThreads = 5;

// A task that waits at its gate when it has one and otherwise ends at once. Those with a gate hold
// the workers; those without are the load being offered.
class BenchTask : public RootMonitor {
public:
    explicit BenchTask(Gate* gate) : RootMonitor(""), gate_(gate) {}

    void run() override {
        if (gate_ != nullptr) {
            gate_->Wait();
        }
    }
    bool autoDelete() const override { return true; }
    std::unique_ptr<IInfo> describe() override { return nullptr; }

private:
    Gate* gate_;
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Times the offering alone. The tasks are used up by the call, so the caller must not touch or
// delete them afterwards.
double OfferToBusyPool(const std::vector<IMonitor*>& tasks) {
    // Declared before the pool, so it outlives the pool whose workers wait on it.
    Gate gate;
    ThreadPool pool(kThreads, 100000);
    for (int i = 0; i < kThreads; ++i) {
        pool.execute(new BenchTask(&gate));
    }
    // All five workers must be held before the clock starts, or an idle one could take offered
    // tasks while the time is measured.
    while (pool.busyCount() < kThreads) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    for (IMonitor* task : tasks) {
        pool.execute(task);
    }
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    // The pool is shut down while its workers are still held, so the offered tasks come back unrun
    // and are deleted here. Opening the gate first would let the workers start on them.
    for (IMonitor* task : pool.shutdown()) {
        delete task;
    }
    gate.Open();
    return elapsed;
}

double AppendToDeque(const std::vector<IMonitor*>& tasks) {
    std::mutex mutex;
    std::deque<IMonitor*> queue;
    const auto start = std::chrono::steady_clock::now();
    for (IMonitor* task : tasks) {
        // The lock is taken anew for each task, with no other thread competing for it.
        std::lock_guard lock(mutex);
        queue.push_back(task);
    }
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    // Keeps the compiler from dropping the appends as work without a result.
    benchmark::DoNotOptimize(queue.back());
    return elapsed;
}

void BM_OfferToBusyPool(benchmark::State& state) {
    double poolSeconds = 0;
    double dequeSeconds = 0;
    for (auto _ : state) {
        std::vector<IMonitor*> tasks;
        for (int i = 0; i < kTasks; ++i) {
            tasks.push_back(new BenchTask(nullptr));
        }
        const double pool = OfferToBusyPool(tasks);
        // Only the pointers are dropped, as OfferToBusyPool has used up their tasks; the deque
        // gets new ones, which are deleted below.
        tasks.clear();
        for (int i = 0; i < kTasks; ++i) {
            tasks.push_back(new BenchTask(nullptr));
        }
        const double deque = AppendToDeque(tasks);
        for (IMonitor* task : tasks) {
            delete task;
        }
        // Only the pool's offering counts as the iteration's time, not the making and deleting of
        // tasks.
        state.SetIterationTime(pool);
        poolSeconds += pool;
        dequeSeconds += deque;
    }
    state.counters["deque_ms"] = 1000 * dequeSeconds / static_cast<double>(state.iterations());
    // The ratio is taken of the sums over all iterations: 0.30 s against 0.12 s gives 2.5.
    state.counters["ratio"] = poolSeconds / dequeSeconds;
}

BENCHMARK(BM_OfferToBusyPool)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
