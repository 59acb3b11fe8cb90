/*
 * Moves the options between their struct and name/value rows through one table of member pointers,
 * which Load and Save both walk. A further int or bool option needs its member and one line in
 * kFields. Every value is stored as an integer, flags as 0 or 1.
 */
#include "store/options_table.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "store/sqlite_database.h"

namespace {

// Names as stored; never rename one, the stored rows rely on it.
struct OptionField {
    std::u16string_view name;
    // Exactly one of number and flag is set in each row; ValueOf and SetValue test number alone
    // and otherwise follow flag.
    int StoreOptions::*number;
    bool StoreOptions::*flag;
};

constexpr OptionField kFields[] = {
    {u"restore_queue", nullptr, &StoreOptions::restoreQueue},
    {u"skip_fetched", nullptr, &StoreOptions::skipFetched},
    {u"retries", &StoreOptions::retries, nullptr},
    {u"requests_per_second", &StoreOptions::requestsPerSecond, nullptr},
    {u"kilobytes_per_second", &StoreOptions::kilobytesPerSecond, nullptr},
};

int64_t ValueOf(const StoreOptions& options, const OptionField& field) {
    return field.number != nullptr ? options.*field.number : (options.*field.flag ? 1 : 0);
}

void SetValue(StoreOptions& options, const OptionField& field, int64_t value) {
    if (field.number != nullptr) {
        // Limited before the cast, so a stored 3,000,000,000 becomes 2,147,483,647 and not a
        // wrapped negative number.
        options.*field.number = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    } else {
        options.*field.flag = value != 0;
    }
}

}  // namespace

OptionsTable::OptionsTable(SqliteDatabase& database)
    : database_(database),
      save_(database.Handle(), "INSERT OR REPLACE INTO option(name, value) VALUES(?, ?)") {}

StoreOptions OptionsTable::Load() {
    StoreOptions options;
    SqliteStatement select(database_.Handle(), "SELECT name, value FROM option");
    while (select.NextRow()) {
        const std::u16string name = select.Text(0);
        // A row whose name matches no field is passed over.
        for (const OptionField& field : kFields) {
            if (field.name == name) {
                SetValue(options, field, select.Integer(1));
            }
        }
    }
    // Fitting into an int does not make a stored number a sensible setting, so the result goes
    // through ClampedOptions last.
    return ClampedOptions(options);
}

bool OptionsTable::Save(const StoreOptions& options) {
    bool saved = true;
    for (const OptionField& field : kFields) {
        // Run stands left of && so that it is called for every field; with saved in front, the
        // first failure would skip the remaining ones.
        saved = save_.Bind(1, field.name).Bind(2, ValueOf(options, field)).Run() && saved;
    }
    return saved;
}
