/*
 * Names the temporaries pictures are written through and removes those whose process has ended.
 * The two halves meet in the file name: the naming puts the process id right after the prefix, and
 * the stale test reads it back from there.
 */
#include "download/picture_temporaries.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include <unistd.h>

#include "download/picture_folders.h"
#include "download/run_folders.h"
#include "settings/stale_temporaries.h"

namespace {

constexpr std::string_view kPrefix = ".vantrel-";
constexpr std::string_view kSuffix = ".part";

bool IsStale(std::string_view name) {
    return name.ends_with(kSuffix) &&
           stale_temporaries::OwnerEnded(stale_temporaries::OwnerAfter(name, kPrefix, '-'));
}

// the folders swept in this run; each file system is only read once per run and folder
RunFolders<std::string>& Swept() {
    static RunFolders<std::string> swept;
    return swept;
}

}  // namespace

std::string PictureTemporaryPath(const std::string& folder) {
    static std::atomic<std::uint64_t> counter{0};
    // The process id keeps processes apart and the counter keeps threads apart: process 812 gets
    // .vantrel-812-0.part, then .vantrel-812-1.part.
    return folder + std::string(kPrefix) + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1, std::memory_order_relaxed)) + std::string(kSuffix);
}

void RemoveStalePictureTemporaries(const std::string& folder) {
    if (Swept().Add(folder)) {
        stale_temporaries::Remove(folder, IsStale);
    }
}

void BeginPictureRun() {
    Swept().Forget();
    ForgetPictureFolders();
}
