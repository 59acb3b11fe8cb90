#include "cli/store_report.h"

#include "cli/console.h"
#include "cli/json_text.h"

namespace {

std::u16string Reason(StoreFault fault) {
    switch (fault) {
        case StoreFault::kNone:
            return u"";
        case StoreFault::kHeldByOther:
            return u"another Vantrel is using it";
        case StoreFault::kNewerVersion:
            return u"the database was made by a newer version of Vantrel";
        case StoreFault::kDiskFull:
            return u"the disk is full";
        case StoreFault::kReadOnly:
            return u"the database or its folder cannot be written";
        case StoreFault::kLocked:
            return u"another program keeps the database locked";
        case StoreFault::kInputOutput:
            return u"the disk reported an input/output error";
        case StoreFault::kCannotOpen:
            return u"the database cannot be opened";
    }
    return u"";
}

// The names scripts match in --json.
const char* ProblemName(StoreFault fault) {
    switch (fault) {
        case StoreFault::kNone:
            return "none";
        case StoreFault::kHeldByOther:
            return "in-use";
        case StoreFault::kNewerVersion:
            return "newer-version";
        case StoreFault::kDiskFull:
            return "disk-full";
        case StoreFault::kReadOnly:
            return "read-only";
        case StoreFault::kLocked:
            return "locked";
        case StoreFault::kInputOutput:
            return "io-error";
        case StoreFault::kCannotOpen:
            return "cannot-open";
    }
    return "none";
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
