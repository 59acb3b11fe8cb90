#include "cli/store_report.h"

#include "cli/cli_text.h"
#include "cli/console.h"
#include "cli/json_text.h"
#include "cli/terminal_text.h"

namespace {

struct FaultText {
    StoreFault fault;
    // the window's words for it
    CliText reason;
    // the name scripts match in --json
    const char* problem;
};

constexpr FaultText kFaultTexts[] = {
    {StoreFault::kNone, {}, "none"},
    {StoreFault::kHeldByOther,
     {"另一个 Vantrel 正在使用该数据库", "another Vantrel is using it"},
     "in-use"},
    {StoreFault::kNewerVersion,
     {"数据库由更新版本的 Vantrel 创建，本版本不改动它",
      "the database was made by a newer version of Vantrel"},
     "newer-version"},
    {StoreFault::kDiskFull, {"磁盘已满", "the disk is full"}, "disk-full"},
    {StoreFault::kReadOnly,
     {"数据库文件或其文件夹不可写", "the database or its folder cannot be written"},
     "read-only"},
    {StoreFault::kLocked,
     {"数据库被其他程序锁定", "another program keeps the database locked"},
     "locked"},
    {StoreFault::kInputOutput,
     {"读写磁盘出错", "the disk reported an input/output error"},
     "io-error"},
    {StoreFault::kCannotOpen, {"数据库无法打开", "the database cannot be opened"}, "cannot-open"},
};

const FaultText& TextOf(StoreFault fault) {
    for (const FaultText& text : kFaultTexts) {
        if (text.fault == fault) {
            return text;
        }
    }
    return kFaultTexts[0];
}

const char* ProblemName(StoreFault fault) {
    return TextOf(fault).problem;
}

}  // namespace

StoreReport::StoreReport(const Console& console, bool json, std::u16string path)
    : console_(console), json_(json), path_(std::move(path)) {}

void StoreReport::Tell(const CliText& text, std::initializer_list<std::string_view> values) const {
    console_.Err("vantrel-get: " + Say(console_.Language(), text, values) + "\n");
}

std::string StoreReport::Reason(StoreFault fault) const {
    return Say(console_.Language(), TextOf(fault).reason);
}

void StoreReport::MovedAside(const std::u16string& aside) const {
    Tell({"下载记录数据库已损坏，已改名保存为 %1，并新建了一个空的数据库",
          "the database was damaged and was moved aside to %1; a new empty one was made"},
         {ToUtf8(aside)});
    Json("damaged", true, aside);
}

void StoreReport::HeldByOther() const {
    Tell({"另一个 Vantrel 正在使用数据文件夹中的下载队列（%1）；请等它结束后再运行，或加上 --wait",
          "another Vantrel is using the data folder's queue (%1); run again once it has ended, "
          "or give --wait"},
         {ToUtf8(path_)});
    Json(ProblemName(StoreFault::kHeldByOther), false, {});
}

void StoreReport::NotKept(StoreFault fault) const {
    Tell({"下载队列和下载记录未保存：%1（%2）",
          "the queue and the archive are not being kept: %1 (%2)"},
         {Reason(fault), ToUtf8(path_)});
    Json(ProblemName(fault), false, {});
}

void StoreReport::RecordsLost(StoreFault fault) const {
    Tell({"下载队列和下载记录未能保存：%1（%2）；本次下载的记录已丢失",
          "the queue and the archive were not kept: %1 (%2); this run's records are lost"},
         {Reason(fault), ToUtf8(path_)});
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
