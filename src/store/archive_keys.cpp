#include "store/archive_keys.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

namespace {

// recent keys at most, beyond a sixteenth of the others, before they are folded into those: each
// catch-up copies the recent ones, each fold all of them
constexpr std::size_t kRecentKeys = 16384;
// below every id: where a key's records begin
constexpr int64_t kNoId = std::numeric_limits<int64_t>::min();

}  // namespace

std::vector<ArchiveKeys::KeyedId>::const_iterator ArchiveKeys::First(
    const std::vector<KeyedId>& keys, int64_t key) {
    return std::lower_bound(keys.begin(), keys.end(), KeyedId{key, kNoId});
}

bool ArchiveKeys::Holds(const std::vector<KeyedId>& keys, int64_t key) {
    const auto at = First(keys, key);
    return at != keys.end() && at->key == key;
}

std::vector<ArchiveKeys::KeyedId> ArchiveKeys::Merged(const std::vector<KeyedId>& first,
                                                      const std::vector<KeyedId>& second) {
    std::vector<KeyedId> merged;
    merged.reserve(first.size() + second.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(),
               std::back_inserter(merged));
    return merged;
}

bool ArchiveKeys::MayHold(int64_t key) const {
    if (!Loaded()) {
        return true;
    }
    std::shared_lock lock(mutex_);
    return Holds(sorted_, key) || Holds(recent_, key);
}

std::vector<int64_t> ArchiveKeys::IdsOf(int64_t key) const {
    std::vector<int64_t> ids;
    std::shared_lock lock(mutex_);
    for (const std::vector<KeyedId>* keys : {&sorted_, &recent_}) {
        for (auto at = First(*keys, key); at != keys->end() && at->key == key; ++at) {
            ids.push_back(at->id);
        }
    }
    lock.unlock();
    std::sort(ids.rbegin(), ids.rend());
    return ids;
}

// The time is kept as a bare tick count because it has to fit an atomic; an age exactly equal to
// the limit does not count as older.
bool ArchiveKeys::OlderThan(Clock::duration age, Clock::time_point now) const {
    return now - Clock::time_point(Clock::duration(caughtUpAt_.load(std::memory_order_relaxed))) >
           age;
}

void ArchiveKeys::CatchUp(SqliteDatabase& database) {
    std::lock_guard catching(catchingUp_);
    CatchUpHolding(database);
}

void ArchiveKeys::CatchUpUnlessBusy(SqliteDatabase& database) {
    // Before the first load there is nothing to answer from, so waiting for the other thread is
    // worth it.
    if (!Loaded()) {
        CatchUp(database);
        return;
    }
    std::unique_lock catching(catchingUp_, std::try_to_lock);
    if (catching.owns_lock()) {
        CatchUpHolding(database);
    }
}

void ArchiveKeys::CatchUpHolding(SqliteDatabase& database) {
    SqliteStatement added(database.Handle(),
                          "SELECT id, url_key FROM archive WHERE id > ? ORDER BY id");
    added.Bind(1, lastId_);
    std::vector<KeyedId> records;
    int64_t lastId = lastId_;
    while (added.NextRow()) {
        lastId = added.Integer(0);
        records.push_back({added.Integer(1), lastId});
    }
    if (added.LastResult() != SQLITE_DONE) {
        return;
    }
    TakeIn(std::move(records));
    lastId_ = lastId;
    caughtUpAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    loaded_.store(true, std::memory_order_release);
}

void ArchiveKeys::TakeIn(std::vector<KeyedId> records) {
    if (records.empty()) {
        return;
    }
    std::sort(records.begin(), records.end());
    if (!Loaded()) {
        std::lock_guard lock(mutex_);
        sorted_ = std::move(records);
        return;
    }
    // only the thread catching up changes the keys: it reads them unlocked and builds the new
    // ones aside, so look-ups wait for a swap, not for the merge
    std::vector<KeyedId> recent = Merged(recent_, records);
    std::vector<KeyedId> sorted;
    const bool foldIn = recent.size() > kRecentKeys + sorted_.size() / 16;
    if (foldIn) {
        sorted = Merged(sorted_, recent);
        recent.clear();
    }
    std::lock_guard lock(mutex_);
    recent_.swap(recent);
    if (foldIn) {
        sorted_.swap(sorted);
    }
}
