#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/ui_language.h"

// What vantrel-get is asked to do.
enum class CliCommand { kList, kFirst, kPage, kResume, kRetryFailed };

// The download options the window keeps in its settings, given for this run only.
struct RunOverrides {
    std::optional<std::u16string> folder;
    std::optional<std::int32_t> threads;
    std::optional<std::int32_t> timeoutSeconds;
    std::optional<std::u16string> prefix;
    std::optional<std::u16string> suffix;
    std::optional<std::int32_t> nameMode;
    std::optional<std::int32_t> retries;
    std::optional<std::int32_t> requestsPerSecond;
    std::optional<std::int32_t> kilobytesPerSecond;
    bool noSkip = false;
    // how the site is reached: addresses in their kept form, the certificate file absolute
    std::optional<std::u16string> forumUrl;
    std::optional<std::u16string> imageUrl;
    std::optional<std::string> proxyUrl;
    std::optional<std::string> caCertFile;
    std::optional<bool> reuseConnections;
    // an album.json in every album folder the run fills, as the window's 保存相册信息
    bool writeInfo = false;
};

enum class OutputMode { kNormal, kJson, kQuiet };

struct CliOptions {
    CliCommand command = CliCommand::kList;
    std::u16string barName;
    std::int32_t page = 1;
    std::int32_t first = 0;
    // as typed: each is an album id of the page or a position on it
    std::vector<std::u16string> albums;
    RunOverrides overrides;
    OutputMode output = OutputMode::kNormal;
    // wait while another Vantrel holds the data folder's queue, instead of ending with status 4
    bool waitForStore = false;
};

// Either options to run with, or what to print and the status to end with (help, version or a
// usage error).
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    std::string out;  // for stdout
    std::string err;  // for stderr
    int exitStatus = 0;
};

// Help, usage errors and their synopsis are in the language given.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, UiLanguage language);

// The synopsis printed with every usage error.
std::string UsageLine(UiLanguage language);
// A usage error as printed: the message, the synopsis and where help is.
std::string UsageErrorText(UiLanguage language, const std::string& message);
