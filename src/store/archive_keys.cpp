#include "store/archive_keys.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

namespace {

// recent keys at most, beyond an eighth of the sorted ones, before they are sorted in
constexpr std::size_t kRecentKeys = 65536;
// below every id: where a key's records begin
constexpr int64_t kNoId = std::numeric_limits<int64_t>::min();

}  // namespace

bool ArchiveKeys::MayHold(int64_t key) const {
    if (!Loaded()) {
        return true;
    }
    std::shared_lock lock(mutex_);
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), KeyedId{key, kNoId});
    return (at != sorted_.end() && at->key == key) || recent_.contains(key);
}

std::vector<int64_t> ArchiveKeys::IdsOf(int64_t key) const {
    std::vector<int64_t> ids;
    std::shared_lock lock(mutex_);
    for (auto at = std::lower_bound(sorted_.begin(), sorted_.end(), KeyedId{key, kNoId});
         at != sorted_.end() && at->key == key; ++at) {
        ids.push_back(at->id);
    }
    const auto [first, last] = recent_.equal_range(key);
    for (auto at = first; at != last; ++at) {
        ids.push_back(at->second);
    }
    lock.unlock();
    std::sort(ids.rbegin(), ids.rend());
    return ids;
}

bool ArchiveKeys::OlderThan(Clock::duration age, Clock::time_point now) const {
    return now - Clock::time_point(Clock::duration(caughtUpAt_.load(std::memory_order_relaxed))) >
           age;
}

void ArchiveKeys::CatchUp(SqliteDatabase& database) {
    std::lock_guard catching(catchingUp_);
    CatchUpHolding(database);
}

void ArchiveKeys::CatchUpUnlessBusy(SqliteDatabase& database) {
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
    std::lock_guard lock(mutex_);
    if (!Loaded()) {
        std::sort(records.begin(), records.end());
        sorted_ = std::move(records);
        return;
    }
    for (const KeyedId& record : records) {
        recent_.emplace(record.key, record.id);
    }
    if (recent_.size() <= kRecentKeys + sorted_.size() / 8) {
        return;
    }
    std::vector<KeyedId> merged;
    merged.reserve(recent_.size());
    for (const auto& [key, id] : recent_) {
        merged.push_back({key, id});
    }
    std::sort(merged.begin(), merged.end());
    const auto middle = static_cast<std::ptrdiff_t>(sorted_.size());
    sorted_.insert(sorted_.end(), merged.begin(), merged.end());
    std::inplace_merge(sorted_.begin(), sorted_.begin() + middle, sorted_.end());
    recent_.clear();
}
