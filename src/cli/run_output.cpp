/*
 * Formats a run's figures and its finished pictures, as text in the user's language or as JSON for
 * scripts; printing is left to the caller. The JSON objects are joined by hand from Field and
 * Count, with texts escaped by JsonString, while the readable lines fill templates through Say.
 * ProgressLine alone ends without a newline, since the caller redraws it in place.
 */
#include "cli/run_output.h"

#include <cmath>
#include <cstdio>

#include "cli/cli_text.h"
#include "cli/failure_words.h"
#include "cli/json_text.h"
#include "cli/terminal_text.h"

namespace {

// The format must take exactly one double; text beyond 63 characters would be cut.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Units are steps of 1024, with KB the smallest: 1536 bytes give "1.5 KB" and 0 gives "0.0 KB".
// ProgressLine also passes it a rate in bytes per second.
std::string Size(double bytes) {
    if (bytes >= 1024.0 * 1024.0) {
        return Printed("%.1f MB", bytes / (1024.0 * 1024.0));
    }
    return Printed("%.1f KB", bytes / 1024.0);
}

std::string Minutes(double seconds) {
    // Rounding comes before the split, so the seconds never show as 60: 59.6 gives "1:00". Minutes
    // do not carry into hours, so 3600 gives "60:00".
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// The name is written unescaped, so it must be a plain key; only the text is escaped.
std::string Field(const char* name, const std::u16string& text) {
    return std::string("\"") + name + "\":" + JsonString(text);
}

std::string Count(const char* name, std::uint64_t number) {
    return std::string("\"") + name + "\":" + std::to_string(number);
}

// The window's words for how the run ended.
CliText RunEndWords(RunEnd end) {
    switch (end) {
        // Done leaves the switch for the finished words below it.
        case RunEnd::Done:
            break;
        case RunEnd::Paused:
            return {"下载暂停", "Download paused"};
        case RunEnd::Cancelled:
            return {"下载取消", "Download cancelled"};
    }
    return {"下载完毕", "Download finished"};
}

}  // namespace

std::string ProgressLine(const RunProgress& progress, double seconds, UiLanguage language) {
    const double bytes = static_cast<double>(progress.Bytes());
    // With no time elapsed the rate is given as 0, which avoids dividing by zero.
    std::string line = Say(
        language, {"%1/%2 张图片，%3 张失败，%4，%5/s", "%1/%2 pictures, %3 failed, %4, %5/s"},
        {std::to_string(progress.Finished()), std::to_string(progress.Total()),
         std::to_string(progress.Failed()), Size(bytes), Size(seconds > 0 ? bytes / seconds : 0)});
    // Before the first finished picture there is no pace to judge by, and after the last one
    // nothing is left to estimate.
    if (progress.Finished() > 0 && progress.Finished() < progress.Total()) {
        // Average time per finished picture times the pictures still to come: 12 of 60 in 24
        // seconds is 2 seconds each, so 48 more take 96 seconds, shown as "1:36".
        const double left = seconds / static_cast<double>(progress.Finished()) *
                            static_cast<double>(progress.Total() - progress.Finished());
        line += Say(language, {"，还需 %1", ", %1 left"}, {Minutes(left)});
    }
    return line;
}

std::string PictureJson(const FinishedPicture& picture) {
    const auto& cells = picture.cells;
    // The progress cell goes out twice, as "progress" and as "status". The reason is converted
    // back to UTF-16 because JsonString takes that, and it is an empty string for a picture that
    // did not fail.
    return "{\"kind\":\"picture\"," + Field("album", cells[kAlbumColumn]) + "," +
           Field("picture", cells[kTaskColumn]) + "," + Field("size", cells[kSizeColumn]) + "," +
           Field("speed", cells[kSpeedColumn]) + "," + Field("progress", cells[kProgressColumn]) +
           "," + Field("time", cells[kTimeColumn]) + "," +
           Field("sequence", cells[kSequenceColumn]) + "," + Field("path", cells[kTargetColumn]) +
           "," + Count("bytes", picture.bytes) + "," + Field("status", cells[kProgressColumn]) +
           ",\"reason\":" +
           JsonString(FromUtf8(FailureWords(picture.failure, UiLanguage::kEnglish))) + "}\n";
}

std::string SummaryJson(const RunSummary& summary) {
    const RunProgress& p = summary.progress;
    // Finished counts failed and skipped pictures too, so they come off: 10 finished with 1 failed
    // and 2 skipped leaves 7 done.
    const std::size_t done = p.Finished() - p.Failed() - p.Skipped();
    // Done, skipped, failed and unfinished add up to pictures; a new outcome needs its own count
    // to keep that true.
    return "{\"kind\":\"summary\"," + Count("pictures", p.Total()) + "," + Count("done", done) +
           "," + Count("skipped", p.Skipped()) + "," + Count("failed", p.Failed()) + "," +
           Count("unfinished", p.Total() - p.Finished()) + "," + Count("bytes", p.Bytes()) + "," +
           "\"seconds\":" + Printed("%.2f", summary.seconds) + "," +
           Field("report", summary.report) + "," + Field("folder", summary.folder) + "}\n";
}

std::string SummaryLine(const RunSummary& summary, UiLanguage language) {
    const RunProgress& p = summary.progress;
    // The same sum as in SummaryJson; change both together or the two summaries disagree.
    const std::size_t done = p.Finished() - p.Failed() - p.Skipped();
    std::string line = Say(
        language,
        {"%1：%2 张图片，%3 完成，%4 跳过，%5 失败", "%1: %2 pictures, %3 完成, %4 跳过, %5 失败"},
        {Say(language, RunEndWords(summary.end)), std::to_string(p.Total()), std::to_string(done),
         std::to_string(p.Skipped()), std::to_string(p.Failed())});
    // Told only when the run ended before every picture was finished, as after a cancel.
    if (p.Finished() < p.Total()) {
        line += Say(language, {"，%1 张未下载", ", %1 not done"},
                    {std::to_string(p.Total() - p.Finished())});
    }
    return line +
           Say(language, {"；%1，用时 %2 秒，保存在 %3", "; %1 in %2 s into %3"},
               {Size(static_cast<double>(p.Bytes())), Printed("%.2f", summary.seconds),
                ToUtf8(summary.folder)}) +
           "\n";
}

std::string FailureLine(const FinishedPicture& picture, UiLanguage language) {
    const std::string reason = FailureWords(picture.failure, language);
    const std::string line = "vantrel-get: 失败 " + ToUtf8(picture.cells[kSequenceColumn]) + " " +
                             ToUtf8(picture.cells[kTaskColumn]) + " -> " +
                             ToUtf8(picture.cells[kTargetColumn]);
    // Without a reason the line ends here, rather than with empty brackets.
    if (reason.empty()) {
        return line + "\n";
    }
    return line + Say(language, {"（%1）", " (%1)"}, {reason}) + "\n";
}
