#pragma once

#include <string>

#include "cli/run_progress.h"
#include "download/queue_monitor.h"
#include "settings/ui_language.h"

// How a run is told: the live line on a terminal, one JSON object per picture, the last line.
struct RunSummary {
    const RunProgress& progress;
    double seconds = 0;
    RunEnd end = RunEnd::Done;
    std::u16string report;  // the queue's last status text: "下载完毕", "下载取消"
    std::u16string folder;  // the download folder of the run
};

// "12/60 pictures, 1 failed, 1.2 MB, 340.5 KB/s, 0:07 left"
std::string ProgressLine(const RunProgress& progress, double seconds, UiLanguage language);
// One line, the row's texts under the queue's column names, the file's path, bytes and status;
// the same in both languages, for scripts.
std::string PictureJson(const FinishedPicture& picture);
std::string SummaryJson(const RunSummary& summary);
// The status words 完成, 跳过 and 失败 are the queue's own in both languages.
std::string SummaryLine(const RunSummary& summary, UiLanguage language);
// One line on stderr for a picture that failed.
std::string FailureLine(const FinishedPicture& picture, UiLanguage language);
