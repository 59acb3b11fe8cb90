#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

class SqliteDatabase;

// The keys of the archive's records and the ids of the records under each, held in memory: most
// pictures of a run were never fetched, and a look-up of those is answered here without reading
// the database; the others are read by their ids, so the table needs no index of its keys, which
// every batch of records would rewrite almost whole. Records come in the order of their ids, so
// catching up reads only those added since the last time. Any thread may ask; catching up needs a
// connection whose lock the caller holds.
class ArchiveKeys {
public:
    using Clock = std::chrono::steady_clock;

    // False only when no record has the key; true until the keys were first read.
    bool MayHold(int64_t key) const;
    // The ids of the records under key, the latest first; none until the keys were first read.
    std::vector<int64_t> IdsOf(int64_t key) const;
    bool Loaded() const { return loaded_.load(std::memory_order_acquire); }
    // Whether the last catch-up happened longer than age before now.
    bool OlderThan(Clock::duration age, Clock::time_point now) const;
    // Takes in the keys of the records added since the last catch-up, as database shows them:
    // every record the first time. Nothing changes when the database cannot be read.
    void CatchUp(SqliteDatabase& database);
    // The same, unless another thread is catching up: after the first time, it will do.
    void CatchUpUnlessBusy(SqliteDatabase& database);

private:
    void CatchUpHolding(SqliteDatabase& database);
    struct KeyedId {
        int64_t key;
        int64_t id;
        auto operator<=>(const KeyedId&) const = default;
    };

    static std::vector<KeyedId>::const_iterator First(const std::vector<KeyedId>& keys,
                                                      int64_t key);
    static bool Holds(const std::vector<KeyedId>& keys, int64_t key);
    static std::vector<KeyedId> Merged(const std::vector<KeyedId>& first,
                                       const std::vector<KeyedId>& second);
    void TakeIn(std::vector<KeyedId> records);

    mutable std::shared_mutex mutex_;
    // by key, then id
    std::vector<KeyedId> sorted_;
    // the same for records taken in since sorted_ was last made, until there are enough to fold in
    std::vector<KeyedId> recent_;
    std::mutex catchingUp_;
    int64_t lastId_ = 0;
    std::atomic<bool> loaded_{false};
    std::atomic<Clock::rep> caughtUpAt_{0};
};
