#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/queue_monitor.h"
#include "download/queued_picture.h"
#include "support/picture_set.h"

class DownloadQueue;
class VantrelStore;
struct StoreOptions;

// How a run of the download queue ended.
struct QueueRunResult {
    double seconds = 0;
    std::size_t rows = 0;
    std::size_t done = 0;       // rows that read "完成"
    std::optional<RunEnd> end;  // none when read before the run ended
};

// ASCII text as UTF-16.
std::u16string Utf16(std::string_view ascii);

// Makes every later download of the process land under folder.
void DownloadInto(const std::filesystem::path& folder);

// A picture of the set as the queue takes it: its picture URL on the image host, its description
// the picture's id, in album "album" of bar "bar".
QueuedPicture SetPicture(const std::string& id);

// One queue entry per picture of the set.
void AddPictures(DownloadQueue& queue, const PictureSet& set);

// What the queue's rows say once its run has reported how it ended.
QueueRunResult RowsOutcome(const DownloadQueue& queue, double seconds, std::optional<RunEnd> end);

// The core alone, as P1 measures it: a fresh queue with threads workers downloading the set into
// folder, over store and with options when given; the time runs from the first AddEntry until the
// run reports.
QueueRunResult RunHeadlessQueue(const PictureSet& set, int threads,
                                const std::filesystem::path& folder, VantrelStore* store = nullptr,
                                const StoreOptions* options = nullptr);

// Ends the bench with a message unless every row is done.
void ExpectAllDone(const QueueRunResult& result, const std::string& what);
