/*
 * Answers membership from a large sorted vector and a small hash set of newer keys, so that new
 * keys seldom force a merge. A catch-up reads the rows past lastId_, files their keys through
 * TakeIn and then publishes the new time and the loaded flag. catchingUp_ lets one thread at a
 * time read the database, while mutex_ guards the two containers and is not held during that read.
 */
#include "store/archive_keys.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

namespace {

// recent keys at most, beyond an eighth of the sorted ones, before they are sorted in
constexpr std::size_t kRecentKeys = 65536;

}  // namespace

bool ArchiveKeys::MayHold(int64_t key) const {
    if (!Loaded()) {
        return true;
    }
    std::shared_lock lock(mutex_);
    return std::binary_search(sorted_.begin(), sorted_.end(), key) || recent_.contains(key);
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
    std::vector<int64_t> keys;
    // Kept aside until the whole read has succeeded: after a failure the next catch-up starts from
    // the same id and misses nothing.
    int64_t lastId = lastId_;
    while (added.NextRow()) {
        lastId = added.Integer(0);
        keys.push_back(added.Integer(1));
    }
    // NextRow also ends on an error; only SQLITE_DONE means that every row was seen.
    if (added.LastResult() != SQLITE_DONE) {
        return;
    }
    // The keys go in before loaded_ is set, or another thread could find them loaded but absent
    // and deny a stored record. TakeIn also relies on the flag still being false to recognise the
    // first load.
    TakeIn(std::move(keys));
    lastId_ = lastId;
    caughtUpAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    loaded_.store(true, std::memory_order_release);
}

void ArchiveKeys::TakeIn(std::vector<int64_t> keys) {
    if (keys.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (!Loaded()) {
        std::sort(keys.begin(), keys.end());
        sorted_ = std::move(keys);
        return;
    }
    recent_.insert(keys.begin(), keys.end());
    // With 800,000 sorted keys the limit is 65,536 + 100,000 = 165,536 recent ones; the next key
    // starts a merge. The share grows with the vector, so costly merges stay rare.
    if (recent_.size() <= kRecentKeys + sorted_.size() / 8) {
        return;
    }
    std::vector<int64_t> merged(recent_.begin(), recent_.end());
    std::sort(merged.begin(), merged.end());
    // An offset, since the insert may reallocate and invalidate iterators.
    const auto middle = static_cast<std::ptrdiff_t>(sorted_.size());
    sorted_.insert(sorted_.end(), merged.begin(), merged.end());
    std::inplace_merge(sorted_.begin(), sorted_.begin() + middle, sorted_.end());
    recent_.clear();
}
