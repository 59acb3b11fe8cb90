#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "store/store_fault.h"

class Console;
struct CliText;

// What vantrel-get tells of its database: on stderr, and with --json as one object on stdout.
class StoreReport {
public:
    StoreReport(const Console& console, bool json, std::u16string path);

    // A damaged database was moved to aside and a fresh one made.
    void MovedAside(const std::u16string& aside) const;
    // Another Vantrel holds the data folder: nothing is done.
    void HeldByOther() const;
    // The run goes on without its store.
    void NotKept(StoreFault fault) const;
    // What the run had to keep was not stored.
    void RecordsLost(StoreFault fault) const;

private:
    // One line on stderr, in the console's language.
    void Tell(const CliText& text, std::initializer_list<std::string_view> values) const;
    std::string Reason(StoreFault fault) const;
    void Json(const char* problem, bool kept, const std::u16string& aside) const;

    const Console& console_;
    bool json_;
    std::u16string path_;
};
