#include "cli/run_output.h"

#include <cmath>
#include <cstdio>

#include "cli/failure_words.h"
#include "cli/json_text.h"
#include "cli/terminal_text.h"

namespace {

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Size(double bytes) {
    if (bytes >= 1024.0 * 1024.0) {
        return Printed("%.1f MB", bytes / (1024.0 * 1024.0));
    }
    return Printed("%.1f KB", bytes / 1024.0);
}

std::string Minutes(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string Field(const char* name, const std::u16string& text) {
    return std::string("\"") + name + "\":" + JsonString(text);
}

std::string Count(const char* name, std::uint64_t number) {
    return std::string("\"") + name + "\":" + std::to_string(number);
}

}  // namespace

std::string ProgressLine(const RunProgress& progress, double seconds) {
    const double bytes = static_cast<double>(progress.Bytes());
    std::string line = std::to_string(progress.Finished()) + "/" +
                       std::to_string(progress.Total()) + " pictures, " +
                       std::to_string(progress.Failed()) + " failed, " + Size(bytes) + ", " +
                       Size(seconds > 0 ? bytes / seconds : 0) + "/s";
    if (progress.Finished() > 0 && progress.Finished() < progress.Total()) {
        const double left = seconds / static_cast<double>(progress.Finished()) *
                            static_cast<double>(progress.Total() - progress.Finished());
        line += ", " + Minutes(left) + " left";
    }
    return line;
}

std::string PictureJson(const FinishedPicture& picture) {
    const auto& cells = picture.cells;
    return "{\"kind\":\"picture\"," + Field("album", cells[kAlbumColumn]) + "," +
           Field("picture", cells[kTaskColumn]) + "," + Field("size", cells[kSizeColumn]) + "," +
           Field("speed", cells[kSpeedColumn]) + "," + Field("progress", cells[kProgressColumn]) +
           "," + Field("time", cells[kTimeColumn]) + "," +
           Field("sequence", cells[kSequenceColumn]) + "," + Field("path", cells[kTargetColumn]) +
           "," + Count("bytes", picture.bytes) + "," + Field("status", cells[kProgressColumn]) +
           ",\"reason\":" + JsonString(FromUtf8(FailureWords(picture.failure))) + "}\n";
}

std::string SummaryJson(const RunSummary& summary) {
    const RunProgress& p = summary.progress;
    const std::size_t done = p.Finished() - p.Failed() - p.Skipped();
    return "{\"kind\":\"summary\"," + Count("pictures", p.Total()) + "," + Count("done", done) +
           "," + Count("skipped", p.Skipped()) + "," + Count("failed", p.Failed()) + "," +
           Count("unfinished", p.Total() - p.Finished()) + "," + Count("bytes", p.Bytes()) + "," +
           "\"seconds\":" + Printed("%.2f", summary.seconds) + "," +
           Field("report", summary.report) + "," + Field("folder", summary.folder) + "}\n";
}

std::string SummaryLine(const RunSummary& summary) {
    const RunProgress& p = summary.progress;
    const std::size_t done = p.Finished() - p.Failed() - p.Skipped();
    std::string line = ToUtf8(summary.report) + ": " + std::to_string(p.Total()) + " pictures, " +
                       std::to_string(done) + " 完成, " + std::to_string(p.Skipped()) + " 跳过, " +
                       std::to_string(p.Failed()) + " 失败";
    if (p.Finished() < p.Total()) {
        line += ", " + std::to_string(p.Total() - p.Finished()) + " not done";
    }
    return line + "; " + Size(static_cast<double>(p.Bytes())) + " in " +
           Printed("%.2f", summary.seconds) + " s into " + ToUtf8(summary.folder) + "\n";
}

std::string FailureLine(const FinishedPicture& picture) {
    const std::string reason = FailureWords(picture.failure);
    return "vantrel-get: 失败 " + ToUtf8(picture.cells[kSequenceColumn]) + " " +
           ToUtf8(picture.cells[kTaskColumn]) + " -> " + ToUtf8(picture.cells[kTargetColumn]) +
           (reason.empty() ? std::string() : " (" + reason + ")") + "\n";
}
