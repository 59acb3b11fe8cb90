#include "cli/store_report.h"

#include "cli/console.h"
#include "cli/json_text.h"

namespace {

struct FaultText {
    StoreFault fault;
    std::u16string_view reason;
    // the name scripts match in --json
    const char* problem;
};

constexpr FaultText kFaultTexts[] = {
    {StoreFault::kNone, u"", "none"},
    {StoreFault::kHeldByOther, u"another Vantrel is using it", "in-use"},
    {StoreFault::kNewerVersion, u"the database was made by a newer version of Vantrel",
     "newer-version"},
    {StoreFault::kDiskFull, u"the disk is full", "disk-full"},
    {StoreFault::kReadOnly, u"the database or its folder cannot be written", "read-only"},
    {StoreFault::kLocked, u"another program keeps the database locked", "locked"},
    {StoreFault::kInputOutput, u"the disk reported an input/output error", "io-error"},
    {StoreFault::kCannotOpen, u"the database cannot be opened", "cannot-open"},
};

const FaultText& TextOf(StoreFault fault) {
    for (const FaultText& text : kFaultTexts) {
        if (text.fault == fault) {
            return text;
        }
    }
    return kFaultTexts[0];
}

std::u16string Reason(StoreFault fault) {
    return std::u16string(TextOf(fault).reason);
}

const char* ProblemName(StoreFault fault) {
    return TextOf(fault).problem;
}

}  // namespace

StoreReport::StoreReport(const Console& console, bool json, std::u16string path)
    : console_(console), json_(json), path_(std::move(path)) {}

void StoreReport::MovedAside(const std::u16string& aside) const {
    console_.Err(u"vantrel-get: the database was damaged and was moved aside to " + aside +
                 u"; a new empty one was made\n");
    Json("damaged", true, aside);
}

void StoreReport::HeldByOther() const {
    console_.Err(u"vantrel-get: another Vantrel is using the data folder's queue (" + path_ +
                 u"); run again once it has ended, or give --wait\n");
    Json(ProblemName(StoreFault::kHeldByOther), false, {});
}

void StoreReport::NotKept(StoreFault fault) const {
    console_.Err(u"vantrel-get: the queue and the archive are not being kept: " + Reason(fault) +
                 u" (" + path_ + u")\n");
    Json(ProblemName(fault), false, {});
}

void StoreReport::RecordsLost(StoreFault fault) const {
    console_.Err(u"vantrel-get: the queue and the archive were not kept: " + Reason(fault) + u" (" +
                 path_ + u"); this run's records are lost\n");
    Json(ProblemName(fault), false, {});
}

void StoreReport::Json(const char* problem, bool kept, const std::u16string& aside) const {
    if (!json_) {
        return;
    }
    std::string line = std::string("{\"kind\":\"store\",\"problem\":\"") + problem +
                       "\",\"kept\":" + (kept ? "true" : "false") +
                       ",\"path\":" + JsonString(path_);
    if (!aside.empty()) {
        line += ",\"moved_aside\":" + JsonString(aside);
    }
    console_.Out(line + "}\n");
}
