#include "store/options_table.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "net/charset_transfer_util.h"
#include "net/code_page_table.h"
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
    // the queue page
    {u"confirm_clear", nullptr, &StoreOptions::confirmClear},
    {u"resume_at_start", nullptr, &StoreOptions::resumeAtStart},
    {u"follow_downloads", nullptr, &StoreOptions::followDownloads},
    {u"write_info", nullptr, &StoreOptions::writeInfo},
};

// The network options, kept as texts beside the numbers; never rename one either. Every text
// holds "://" or starts with "/", so the column's numeric affinity never turns one into a number.
struct TextField {
    std::u16string_view name;
    std::u16string NetworkOptions::*text;
    std::string NetworkOptions::*utf8;
};

constexpr TextField kTextFields[] = {
    {u"forum_url", &NetworkOptions::forumUrl, nullptr},
    {u"image_url", &NetworkOptions::imageUrl, nullptr},
    {u"proxy_url", nullptr, &NetworkOptions::proxyUrl},
    {u"ca_cert_file", nullptr, &NetworkOptions::caCertFile},
};

// -1: unset, on for https:// addresses only
constexpr std::u16string_view kReuseConnections = u"reuse_connections";

std::u16string TextOf(const NetworkOptions& options, const TextField& field) {
    return field.text != nullptr
               ? options.*field.text
               : CharsetTransferUtil::Instance().ToText(options.*field.utf8, kUtf8CodePage);
}

void SetText(NetworkOptions& options, const TextField& field, const std::u16string& text) {
    if (field.text != nullptr) {
        options.*field.text = text;
    } else {
        options.*field.utf8 = CharsetTransferUtil::Instance().ToBytes(text, kUtf8CodePage);
    }
}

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
        for (const OptionField& field : kFields) {
            if (field.name == name) {
                SetValue(options, field, select.Integer(1));
            }
        }
        for (const TextField& field : kTextFields) {
            if (field.name == name) {
                SetText(options.network, field, select.Text(1));
            }
        }
        if (name == kReuseConnections && select.Integer(1) >= 0) {
            options.network.reuseConnections = select.Integer(1) != 0;
        }
    }
    return ClampedOptions(options);
}

bool OptionsTable::Save(const StoreOptions& options) {
    bool saved = true;
    for (const OptionField& field : kFields) {
        saved = save_.Bind(1, field.name).Bind(2, ValueOf(options, field)).Run() && saved;
    }
    for (const TextField& field : kTextFields) {
        const std::u16string text = TextOf(options.network, field);
        saved = save_.Bind(1, field.name).Bind(2, text).Run() && saved;
    }
    const std::optional<bool> reuse = options.network.reuseConnections;
    const int64_t reuseValue = reuse ? (*reuse ? 1 : 0) : -1;
    saved = save_.Bind(1, kReuseConnections).Bind(2, reuseValue).Run() && saved;
    return saved;
}
