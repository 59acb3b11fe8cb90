#include "cli/cli_options.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include <CLI/CLI.hpp>

#include "cli/terminal_text.h"
#include "net/typed_address.h"
#include "site/bar_name_code_page.h"
#include "store/store_options.h"

namespace {

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "unknown"
#endif

constexpr const char* kWhatGroup = "What to do";
constexpr const char* kRunGroup =
    "This run only (the window's settings otherwise; nothing is saved)";
constexpr const char* kOutputGroup = "Output";

constexpr const char* kDescription =
    "Downloads the pictures of a bar of the forum as the Vantrel window does: the one-key run\n"
    "of the first N pictures, the albums of one page, or what is left of the stored queue.";

constexpr const char* kFooter =
    "Exit status: 0 every picture ended 完成 or 跳过, 1 some failed or the bar has no albums,\n"
    "2 usage error, 3 the site could not be reached, 130 cancelled by Ctrl-C.\n"
    "Examples:\n"
    "  vantrel-get 风景 --list --page 2\n"
    "  vantrel-get 风景 --first 60 --folder ~/Pictures\n"
    "  vantrel-get 风景 --page 1 --album 2 --album 1005 --json";

// Our usage line, and each option shown with its value's name only: the ranges and conflicts
// are in the descriptions and in the messages of a wrong command line.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return UsageLine() + "\n";
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
    }
};

struct RawOptions {
    std::string bar;
    bool list = false;
    std::int32_t first = 0;
    std::int32_t page = 0;
    std::vector<std::string> albums;
    bool resume = false;
    std::string folder;
    std::int32_t threads = 0;
    std::int32_t timeout = 0;
    std::string prefix;
    std::string suffix;
    std::int32_t mode = 0;
    std::int32_t retries = 0;
    std::int32_t rate = 0;
    std::int32_t limitRate = 0;
    bool noSkip = false;
    std::string forum;
    std::string images;
    std::string proxy;
    std::string caCert;
    bool reuse = false;
    bool noReuse = false;
    bool writeInfo = false;
    bool json = false;
    bool quiet = false;
    bool wait = false;
    bool retryFailed = false;
};

struct Declared {
    CLI::Option* bar;
    CLI::Option* first;
    CLI::Option* page;
    CLI::Option* album;
    CLI::Option* list;
    CLI::Option* resume;
    CLI::Option* folder;
    CLI::Option* threads;
    CLI::Option* timeout;
    CLI::Option* prefix;
    CLI::Option* suffix;
    CLI::Option* mode;
    CLI::Option* retries;
    CLI::Option* rate;
    CLI::Option* limitRate;
    CLI::Option* forum;
    CLI::Option* images;
    CLI::Option* proxy;
    CLI::Option* caCert;
    CLI::Option* reuse;
    CLI::Option* noReuse;
    CLI::Option* retryFailed;
};

enum class AddressKind { kSite, kProxy };

std::string FaultText(AddressFault fault, AddressKind kind) {
    const bool site = kind == AddressKind::kSite;
    switch (fault) {
        case AddressFault::Empty:
            return "give an address";
        case AddressFault::Character:
            return "the address holds a blank or a control character";
        case AddressFault::Scheme:
            return site ? "the address must begin with http:// or https://"
                        : "the proxy must begin with http://, socks5:// or socks5h://";
        case AddressFault::Host:
            return "the host is not a host name, an IPv4 address or a bracketed IPv6 address";
        case AddressFault::Port:
            return "the port must be a number from 1 to 65535";
        case AddressFault::Path:
            return "the address takes a scheme, a host and a port only";
        case AddressFault::UserInfo:
            return site ? "a site address takes no user name or password"
                        : "a proxy's user name and password are not taken here, where they would "
                          "show to every user of the machine: give them in the http_proxy or "
                          "https_proxy variable";
    }
    return {};
}

// Refuses an address the window's dialog would refuse, and puts the one it takes in its kept
// form.
CLI::Validator AddressCheck(AddressKind kind) {
    return CLI::Validator(
        [kind](std::string& value) {
            const std::u16string typed = FromUtf8(value);
            const auto parsed = kind == AddressKind::kSite ? TypedAddress::ParseSite(typed)
                                                           : TypedAddress::ParseProxy(typed);
            if (const auto* fault = std::get_if<AddressFault>(&parsed)) {
                return FaultText(*fault, kind);
            }
            value = ToUtf8(std::get<TypedAddress>(parsed).Text());
            return std::string();
        },
        "URL");
}

std::u16string Utf16Of(char32_t character) {
    if (character < 0x10000) {
        return std::u16string(1, static_cast<char16_t>(character));
    }
    const char32_t offset = character - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)),
            static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

// Refuses a bar name the window refuses: one with a character the site's code page lacks.
CLI::Validator BarNameCheck() {
    return CLI::Validator(
        [](std::string& value) {
            const std::optional<char32_t> outside = FirstCharacterOutsideCodePage(FromUtf8(value));
            if (!outside) {
                return std::string();
            }
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*outside));
            return "the bar name holds " + ToUtf8(Utf16Of(*outside)) + " (" + code +
                   "), a character the site's code page cannot carry";
        },
        "BAR");
}

// The file made absolute, so what is used does not hang on the working folder.
CLI::Validator AbsoluteFile() {
    return CLI::Validator(
        [](std::string& value) {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(value, error);
            if (error) {
                return std::string("cannot resolve ") + value;
            }
            value = absolute.string();
            return std::string();
        },
        "FILE");
}

Declared Declare(CLI::App& app, RawOptions& raw) {
    Declared d{};
    d.bar = app.add_option("BAR", raw.bar, "the bar's name, as typed in the window")
                ->option_text("")
                ->check(BarNameCheck());
    d.list = app.add_flag("--list", raw.list, "list the albums of page P (1 without --page)")
                 ->group(kWhatGroup);
    d.first = app.add_option("--first", raw.first,
                             "the one-key run: N pictures from the bar's first albums on")
                  ->option_text("N")
                  ->check(CLI::Range(1, 100000))
                  ->group(kWhatGroup);
    d.page = app.add_option("--page", raw.page, "the albums of page P (all, or those of --album)")
                 ->option_text("P")
                 ->check(CLI::Range(1, 10000000))
                 ->group(kWhatGroup);
    d.album = app.add_option("--album", raw.albums,
                             "an album of page P by its position or id; repeat for more")
                  ->option_text("POS|ID")
                  ->take_all()
                  ->needs(d.page)
                  ->group(kWhatGroup);
    d.resume = app.add_flag("--resume", raw.resume, "finish the stored queue's unfinished entries")
                   ->group(kWhatGroup);
    d.folder = app.add_option("--folder", raw.folder, "download folder")
                   ->option_text("DIR")
                   ->group(kRunGroup);
    d.threads = app.add_option("--threads", raw.threads, "download threads, 1 to 15")
                    ->option_text("N")
                    ->check(CLI::Range(1, 15))
                    ->group(kRunGroup);
    d.timeout = app.add_option("--timeout", raw.timeout, "time-out in seconds, 10 to 300")
                    ->option_text("S")
                    ->check(CLI::Range(10, 300))
                    ->group(kRunGroup);
    d.prefix =
        app.add_option("--prefix", raw.prefix, "file name prefix (?2 is the sequence number)")
            ->option_text("T")
            ->group(kRunGroup);
    d.suffix = app.add_option("--suffix", raw.suffix, "file name suffix")
                   ->option_text("T")
                   ->group(kRunGroup);
    d.mode = app.add_option("--mode", raw.mode,
                            "file name body: 0 description, 1 sequence number, 2 random")
                 ->option_text("0|1|2")
                 ->check(CLI::Range(0, 2))
                 ->group(kRunGroup);
    d.retries = app.add_option("--retries", raw.retries, "retries of a failed transfer, 0 to 5")
                    ->option_text("N")
                    ->check(CLI::Range(0, kMaxRetries))
                    ->group(kRunGroup);
    d.rate = app.add_option("--rate", raw.rate, "requests per second, 0 for no limit")
                 ->option_text("R")
                 ->check(CLI::Range(0, kMaxRequestsPerSecond))
                 ->group(kRunGroup);
    d.limitRate =
        app.add_option("--limit-rate", raw.limitRate, "total bandwidth in KB/s, 0 for no limit")
            ->option_text("KBPS")
            ->check(CLI::Range(0, kMaxKilobytesPerSecond))
            ->group(kRunGroup);
    app.add_flag("--no-skip", raw.noSkip, "fetch pictures already fetched again")->group(kRunGroup);
    d.forum = app.add_option("--forum", raw.forum, "the forum's address, http:// or https://")
                  ->option_text("URL")
                  ->transform(AddressCheck(AddressKind::kSite))
                  ->group(kRunGroup);
    d.images = app.add_option("--images", raw.images, "the image host's address")
                   ->option_text("URL")
                   ->transform(AddressCheck(AddressKind::kSite))
                   ->group(kRunGroup);
    d.proxy = app.add_option("--proxy", raw.proxy,
                             "proxy, http:// or socks5://; without it the http_proxy variables")
                  ->option_text("URL")
                  ->transform(AddressCheck(AddressKind::kProxy))
                  ->group(kRunGroup);
    d.caCert = app.add_option("--cacert", raw.caCert,
                              "a PEM file of certificates trusted beside the system's")
                   ->option_text("FILE")
                   ->check(CLI::ExistingFile)
                   ->transform(AbsoluteFile())
                   ->group(kRunGroup);
    d.reuse = app.add_flag("--reuse", raw.reuse,
                           "keep connections across pictures (default: for https:// only)")
                  ->group(kRunGroup);
    d.noReuse = app.add_flag("--no-reuse", raw.noReuse, "a fresh connection for every picture")
                    ->excludes(d.reuse)
                    ->group(kRunGroup);
    app.add_flag("--write-info", raw.writeInfo,
                 "write album.json, the album's record, into every album folder filled")
        ->group(kRunGroup);
    auto* json = app.add_flag("--json", raw.json,
                              "one JSON object per finished picture on stdout, then a summary")
                     ->group(kOutputGroup);
    app.add_flag("--quiet", raw.quiet, "print only errors")->excludes(json)->group(kOutputGroup);
    app.add_flag("--wait", raw.wait, "wait while another Vantrel uses the queue, instead of ending")
        ->group(kRunGroup);
    d.retryFailed = app.add_flag("--retry-failed", raw.retryFailed,
                                 "fetch the stored queue's failed pictures again, as the window's "
                                 "重试失败的图片")
                        ->group(kWhatGroup);
    d.list->excludes(d.first)->excludes(d.resume)->excludes(d.album);
    d.first->excludes(d.page)->excludes(d.resume);
    d.resume->excludes(d.page)->excludes(d.bar);
    d.retryFailed->excludes(d.list)
        ->excludes(d.first)
        ->excludes(d.page)
        ->excludes(d.resume)
        ->excludes(d.bar);
    return d;
}

// The checks CLI11 cannot state: which command, and a bar for every command but those of the
// stored queue.
std::optional<std::string> CommandError(const RawOptions& raw, const Declared& d) {
    const bool storedQueue = raw.resume || raw.retryFailed;
    if (!raw.list && d.first->count() == 0 && d.page->count() == 0 && !storedQueue) {
        return "say what to do: --list, --first N, --page P, --resume or --retry-failed";
    }
    if (!storedQueue && raw.bar.empty()) {
        return "name the bar (BAR)";
    }
    return std::nullopt;
}

CliCommand CommandOf(const RawOptions& raw, const Declared& d) {
    if (raw.list) {
        return CliCommand::kList;
    }
    if (raw.resume) {
        return CliCommand::kResume;
    }
    if (raw.retryFailed) {
        return CliCommand::kRetryFailed;
    }
    return d.first->count() > 0 ? CliCommand::kFirst : CliCommand::kPage;
}

template <typename T>
std::optional<T> IfGiven(const CLI::Option* option, const T& value) {
    return option->count() > 0 ? std::optional<T>(value) : std::nullopt;
}

std::optional<std::u16string> TextIfGiven(const CLI::Option* option, const std::string& value) {
    return option->count() > 0 ? std::optional(FromUtf8(value)) : std::nullopt;
}

CliOptions Options(const RawOptions& raw, const Declared& d) {
    CliOptions options;
    options.command = CommandOf(raw, d);
    options.barName = FromUtf8(raw.bar);
    options.page = d.page->count() > 0 ? raw.page : 1;
    options.first = raw.first;
    for (const std::string& album : raw.albums) {
        options.albums.push_back(FromUtf8(album));
    }
    RunOverrides& o = options.overrides;
    o.folder = TextIfGiven(d.folder, raw.folder);
    o.threads = IfGiven(d.threads, raw.threads);
    o.timeoutSeconds = IfGiven(d.timeout, raw.timeout);
    o.prefix = TextIfGiven(d.prefix, raw.prefix);
    o.suffix = TextIfGiven(d.suffix, raw.suffix);
    o.nameMode = IfGiven(d.mode, raw.mode);
    o.retries = IfGiven(d.retries, raw.retries);
    o.requestsPerSecond = IfGiven(d.rate, raw.rate);
    o.kilobytesPerSecond = IfGiven(d.limitRate, raw.limitRate);
    o.noSkip = raw.noSkip;
    o.forumUrl = TextIfGiven(d.forum, raw.forum);
    o.imageUrl = TextIfGiven(d.images, raw.images);
    o.proxyUrl = IfGiven(d.proxy, raw.proxy);
    o.caCertFile = IfGiven(d.caCert, raw.caCert);
    if (raw.reuse || raw.noReuse) {
        o.reuseConnections = raw.reuse;
    }
    o.writeInfo = raw.writeInfo;
    options.output = raw.json    ? OutputMode::kJson
                     : raw.quiet ? OutputMode::kQuiet
                                 : OutputMode::kNormal;
    options.waitForStore = raw.wait;
    return options;
}

ParsedCommandLine UsageError(const std::string& message) {
    ParsedCommandLine parsed;
    parsed.err = UsageErrorText(message);
    parsed.exitStatus = 2;
    return parsed;
}

}  // namespace

std::string UsageLine() {
    return "usage: vantrel-get BAR (--list [--page P] | --first N | --page P [--album POS|ID ...])"
           " [OPTIONS]\n       vantrel-get (--resume | --retry-failed) [OPTIONS]";
}

std::string UsageErrorText(const std::string& message) {
    return "vantrel-get: " + message + "\n" + UsageLine() +
           "\nTry 'vantrel-get --help' for more information.\n";
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app(kDescription, "vantrel-get");
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("vantrel-get ") + VANTREL_VERSION);
    app.get_formatter()->column_width(34);
    RawOptions raw;
    const Declared declared = Declare(app, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return ParsedCommandLine{std::nullopt, app.help(), {}, 0};
    } catch (const CLI::CallForVersion& version) {
        return ParsedCommandLine{std::nullopt, std::string(version.what()) + "\n", {}, 0};
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }
    if (const auto error = CommandError(raw, declared)) {
        return UsageError(*error);
    }
    return ParsedCommandLine{Options(raw, declared), {}, {}, 0};
}
