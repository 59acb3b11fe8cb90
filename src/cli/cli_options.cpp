/*
 * Turns the command line into options to run with, or into text and an exit status when nothing is
 * to be run. ParseCommandLine has Declare bind the options to RawOptions and keep the handles
 * asked about later in Declared, lets CLI11 parse, then turns away leftovers and bad combinations
 * before Options converts the values. The two structs are read together: RawOptions holds a value,
 * Declared tells whether it was given. Options and CommandOf rely on CommandError having passed
 * the line. Messages are worded here or come from OptionChecks.
 */
#include "cli/cli_options.h"

#include <optional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/cli_text.h"
#include "cli/option_checks.h"
#include "cli/terminal_text.h"
#include "store/store_options.h"

namespace {

#ifndef VANTREL_VERSION
// Used when the build defines no version; --version then prints "vantrel-get unknown".
#define VANTREL_VERSION "unknown"
#endif

constexpr CliText kWhatGroup{"要做的事", "What to do"};
constexpr CliText kRunGroup{"仅用于本次运行（不给出的按窗口的设置；什么都不保存）",
                            "This run only (the window's settings otherwise; nothing is saved)"};
constexpr CliText kOutputGroup{"输出", "Output"};
constexpr CliText kOtherGroup{"其他", "Other"};
constexpr CliText kArgumentsLabel{"参数", "Arguments"};

constexpr CliText kDescription{
    "像 Vantrel 窗口那样下载论坛一个贴吧的图片：一键下载从第一个相册起的 N 张图片，\n"
    "下载一页的相册，或下载保存的下载队列中未完成的图片。",
    "Downloads the pictures of a bar of the forum as the Vantrel window does: the one-key run\n"
    "of the first N pictures, the albums of one page, or what is left of the stored queue."};

// The 2 for a usage error is set in UsageError, so the two must change together. The examples
// spell out option names that Declare registers and have to follow when one is renamed.
constexpr CliText kFooter{
    "退出状态：0 每张图片都是 完成 或 跳过，1 有图片失败或该贴吧没有相册，2 命令行有误，\n"
    "3 无法连接站点，4 另一个 Vantrel 正在使用下载队列，130 按 Ctrl-C 取消。\n"
    "例如：\n"
    "  vantrel-get 风景 --list --page 2\n"
    "  vantrel-get 风景 --first 60 --folder ~/Pictures\n"
    "  vantrel-get 风景 --page 1 --album 2 --album 1005 --json",
    "Exit status: 0 every picture ended 完成 or 跳过, 1 some failed or the bar has no albums,\n"
    "2 usage error, 3 the site could not be reached, 4 another Vantrel uses the queue,\n"
    "130 cancelled by Ctrl-C.\n"
    "Examples:\n"
    "  vantrel-get 风景 --list --page 2\n"
    "  vantrel-get 风景 --first 60 --folder ~/Pictures\n"
    "  vantrel-get 风景 --page 1 --album 2 --album 1005 --json"};

// Our usage line, and each option shown with its value's name only: the ranges and conflicts
// are in the descriptions and in the messages of a wrong command line.
class HelpFormatter : public CLI::Formatter {
public:
    // CLI11 looks its headings up by their English names, so the key stays "Positionals" in either
    // language and only the label shown changes.
    explicit HelpFormatter(UiLanguage language) : language_(language) {
        label("Positionals", Say(language, kArgumentsLabel));
    }
    // Replaces the synopsis CLI11 would build from the options, which could not show that --list,
    // --first and --page are alternatives.
    std::string make_usage(const CLI::App*, std::string) const override {
        return UsageLine(language_) + "\n";
    }
    // The leading blank parts the value's name from the option's, as in "--first N". Switches and
    // BAR have no option text and get nothing, not even the blank.
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_option_text().empty() ? std::string() : " " + option->get_option_text();
    }

private:
    UiLanguage language_;
};

// What CLI11 writes into. A field keeps its default when its option is absent, so a 0 in rate can
// mean "--rate 0" or no --rate at all; the counts in Declared tell the two apart.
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

// Handles to options owned by the CLI::App, valid only as long as it lives. count() is 0 for an
// option that was not given. --no-skip, --write-info and --wait have no handle here, as their bool
// alone says what is needed.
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
    CLI::Option* json;
    CLI::Option* quiet;
};

// CLI11 keeps references to the fields of raw, so raw must still exist when the parse runs, and
// checks must be the object whose Refusal is asked afterwards. Within a group, the order of
// declaration is the order in the help. Exclusions between options are not declared to CLI11 but
// left to CommandError.
Declared Declare(CLI::App& app, RawOptions& raw, OptionChecks& checks, UiLanguage language) {
    // CLI11 gathers options in the help by the text of their group, so those meant to stand
    // together must be given the very same string.
    const std::string what = Say(language, kWhatGroup);
    const std::string run = Say(language, kRunGroup);
    const std::string output = Say(language, kOutputGroup);
    const auto help = [language](std::string_view chinese, std::string_view english) {
        return Say(language, {chinese, english});
    };
    Declared d{};
    // Not marked as required, because --resume and --retry-failed take no bar; CommandError
    // decides when its absence is an error.
    d.bar = app.add_option(
                   "BAR", raw.bar,
                   help("贴吧名称，与在窗口中输入的一样", "the bar's name, as typed in the window"))
                ->option_text("")
                ->check(checks.BarName());
    d.list = app.add_flag("--list", raw.list,
                          help("列出第 P 页的相册（不给 --page 则为第 1 页）",
                               "list the albums of page P (1 without --page)"))
                 ->group(what);
    // The range starts at 1, which leaves a 0 in raw.first to mean that the option is absent.
    d.first = app.add_option("--first", raw.first,
                             help("一键下载：从贴吧第一个相册起的 N 张图片",
                                  "the one-key run: N pictures from the bar's first albums on"))
                  ->option_text("N")
                  ->check(checks.WholeNumber("--first", 1, 100000))
                  ->group(what);
    d.page = app.add_option("--page", raw.page,
                            help("第 P 页的相册（全部，或 --album 指定的）",
                                 "the albums of page P (all, or those of --album)"))
                 ->option_text("P")
                 ->check(checks.WholeNumber("--page", 1, 10000000))
                 ->group(what);
    // take_all overrides the TakeLast default set in ParseCommandLine: --album 2 --album 1005
    // keeps both values in the order given, where the default would leave only 1005. There is no
    // check, since whether a value is an id or a position can be told only with the page's albums
    // at hand.
    d.album = app.add_option("--album", raw.albums,
                             help("第 P 页的一个相册，按位置或相册标识；可重复给出",
                                  "an album of page P by its position or id; repeat for more"))
                  ->option_text("POS|ID")
                  ->take_all()
                  ->group(what);
    d.resume = app.add_flag("--resume", raw.resume,
                            help("完成保存的下载队列中未完成的图片",
                                 "finish the stored queue's unfinished entries"))
                   ->group(what);
    d.retryFailed = app.add_flag("--retry-failed", raw.retryFailed,
                                 help("重新下载队列中失败的图片，同窗口的“重试失败的图片”",
                                      "fetch the stored queue's failed pictures again, as the "
                                      "window's 重试失败的图片"))
                        ->group(what);
    d.folder = app.add_option("--folder", raw.folder, help("下载路径", "download folder"))
                   ->option_text("DIR")
                   ->group(run);
    d.threads = app.add_option("--threads", raw.threads,
                               help("下载线程数，1 到 15", "download threads, 1 to 15"))
                    ->option_text("N")
                    ->check(checks.WholeNumber("--threads", 1, 15))
                    ->group(run);
    d.timeout = app.add_option("--timeout", raw.timeout,
                               help("超时秒数，10 到 300", "time-out in seconds, 10 to 300"))
                    ->option_text("S")
                    ->check(checks.WholeNumber("--timeout", 10, 300))
                    ->group(run);
    d.prefix = app.add_option("--prefix", raw.prefix,
                              help("文件名前缀（?2 为序号）",
                                   "file name prefix (?2 is the sequence number)"))
                   ->option_text("T")
                   ->group(run);
    d.suffix = app.add_option("--suffix", raw.suffix, help("文件名后缀", "file name suffix"))
                   ->option_text("T")
                   ->group(run);
    d.mode = app.add_option("--mode", raw.mode,
                            help("文件名主体：0 描述，1 序号，2 随机字符串",
                                 "file name body: 0 description, 1 sequence number, 2 random"))
                 ->option_text("0|1|2")
                 ->check(checks.WholeNumber("--mode", 0, 2))
                 ->group(run);
    // The help gives the upper limit as a plain number while the check takes it from kMaxRetries,
    // so a change of the constant means changing the text in both languages by hand.
    d.retries =
        app.add_option("--retries", raw.retries,
                       help("传输失败后的重试次数，0 到 5", "retries of a failed transfer, 0 to 5"))
            ->option_text("N")
            ->check(checks.WholeNumber("--retries", 0, kMaxRetries))
            ->group(run);
    d.rate = app.add_option("--rate", raw.rate,
                            help("每秒请求数，0 为不限", "requests per second, 0 for no limit"))
                 ->option_text("R")
                 ->check(checks.WholeNumber("--rate", 0, kMaxRequestsPerSecond))
                 ->group(run);
    d.limitRate =
        app.add_option("--limit-rate", raw.limitRate,
                       help("总速度 KB/s，0 为不限", "total bandwidth in KB/s, 0 for no limit"))
            ->option_text("KBPS")
            ->check(checks.WholeNumber("--limit-rate", 0, kMaxKilobytesPerSecond))
            ->group(run);
    app.add_flag("--no-skip", raw.noSkip,
                 help("已下载过的图片也重新下载", "fetch pictures already fetched again"))
        ->group(run);
    // transform, unlike check, may replace the value, so raw.forum ends up with the address in its
    // kept form and not as typed.
    d.forum = app.add_option("--forum", raw.forum,
                             help("论坛地址，http:// 或 https://",
                                  "the forum's address, http:// or https://"))
                  ->option_text("URL")
                  ->transform(checks.SiteAddress("--forum"))
                  ->group(run);
    d.images =
        app.add_option("--images", raw.images, help("图片服务器地址", "the image host's address"))
            ->option_text("URL")
            ->transform(checks.SiteAddress("--images"))
            ->group(run);
    d.proxy = app.add_option("--proxy", raw.proxy,
                             help("代理，http:// 或 socks5://；不给出则按 http_proxy 等变量",
                                  "proxy, http:// or socks5://; without it the http_proxy "
                                  "variables"))
                  ->option_text("URL")
                  ->transform(checks.ProxyAddress("--proxy"))
                  ->group(run);
    // The path is made absolute during the parse, so it goes on naming the same file should the
    // working directory change later.
    d.caCert = app.add_option("--cacert", raw.caCert,
                              help("除系统的证书外额外信任的证书，PEM 文件",
                                   "a PEM file of certificates trusted beside the system's"))
                   ->option_text("FILE")
                   ->transform(checks.ExistingFile("--cacert"))
                   ->group(run);
    // Two switches serve one setting of three states: kept, not kept, or not given. A single
    // switch could not tell the last two apart.
    d.reuse = app.add_flag("--reuse", raw.reuse,
                           help("在图片之间保持连接（默认只对 https:// 保持）",
                                "keep connections across pictures (default: for https:// only)"))
                  ->group(run);
    d.noReuse = app.add_flag("--no-reuse", raw.noReuse,
                             help("每张图片一个新连接", "a fresh connection for every picture"))
                    ->group(run);
    app.add_flag("--write-info", raw.writeInfo,
                 help("在每个下载了图片的相册文件夹中写入 album.json",
                      "write album.json, the album's record, into every album folder filled"))
        ->group(run);
    app.add_flag("--wait", raw.wait,
                 help("另一个 Vantrel 正在使用下载队列时等它结束，而不是退出",
                      "wait while another Vantrel uses the queue, instead of ending"))
        ->group(run);
    d.json = app.add_flag("--json", raw.json,
                          help("每张结束的图片在 stdout 上输出一行 JSON，最后一行汇总",
                               "one JSON object per finished picture on stdout, then a summary"))
                 ->group(output);
    d.quiet =
        app.add_flag("--quiet", raw.quiet, help("只输出错误", "print only errors"))->group(output);
    return d;
}

// Options that cannot be given together, each pair named in the order of the help.
std::vector<std::pair<const CLI::Option*, const CLI::Option*>> Conflicts(const Declared& d) {
    // The order decides only which message is shown. --list with --page is allowed, since --page
    // picks the page to list. --album is not paired with --first, --resume or --retry-failed,
    // because it needs --page, which already excludes them.
    return {{d.list, d.first},         {d.list, d.album},    {d.list, d.resume},
            {d.list, d.retryFailed},   {d.first, d.page},    {d.first, d.resume},
            {d.first, d.retryFailed},  {d.page, d.resume},   {d.page, d.retryFailed},
            {d.resume, d.retryFailed}, {d.reuse, d.noReuse}, {d.json, d.quiet}};
}

// What CLI11 is not asked to check, so that its words are never shown: options given together
// that exclude each other, which command, and a bar for every command but those of the stored
// queue.
std::optional<std::string> CommandError(const RawOptions& raw, const Declared& d,
                                        UiLanguage language) {
    // Conflicts come first, so the tests below can take it that at most one of --list, --first,
    // --resume and --retry-failed was given. The first pair found is the one named: --list --first
    // 5 --resume is answered with "--list and --first cannot be used together".
    for (const auto& [one, other] : Conflicts(d)) {
        if (one->count() > 0 && other->count() > 0) {
            return Say(language, {"%1 和 %2 不能同时使用", "%1 and %2 cannot be used together"},
                       {one->get_name(), other->get_name()});
        }
    }
    // These two commands take their pictures from the stored queue, so a bar beside them is
    // refused rather than silently ignored.
    for (const CLI::Option* storedQueue : {d.resume, d.retryFailed}) {
        if (storedQueue->count() > 0 && d.bar->count() > 0) {
            return Say(language, {"%1 不带贴吧名称（BAR）", "%1 takes no bar name (BAR)"},
                       {storedQueue->get_name()});
        }
    }
    // --first 5 --album 2 ends here with "--album needs --page"; once --page is added, the
    // conflict of --first and --page above catches it.
    if (d.album->count() > 0 && d.page->count() == 0) {
        return Say(language, {"%1 须与 %2 一起使用", "%1 needs %2"}, {"--album", "--page"});
    }
    const bool storedQueue = raw.resume || raw.retryFailed;
    // --list is enough by itself, its page then being 1. --album is not asked about, because the
    // test above has made sure that it comes with --page.
    if (!raw.list && d.first->count() == 0 && d.page->count() == 0 && !storedQueue) {
        return Say(language,
                   {"请说明要做什么：--list、--first N、--page P、--resume 或 --retry-failed",
                    "say what to do: --list, --first N, --page P, --resume or --retry-failed"});
    }
    // Reached only once a command is given, so a bare vantrel-get is told which commands there are
    // before it is asked for a bar.
    if (!storedQueue && raw.bar.empty()) {
        return Say(language, {"请给出贴吧名称（BAR）", "name the bar (BAR)"});
    }
    return std::nullopt;
}

// An argument CLI11 left over: an option it does not know, or a value no option takes.
std::string ExtraArgumentError(const std::string& extra, UiLanguage language) {
    // The length test keeps a lone "-" from being called an unknown option; it is reported as an
    // unexpected argument instead.
    if (extra.size() > 1 && extra.front() == '-') {
        return Say(language, {"没有 %1 这个选项", "unknown option %1"}, {extra});
    }
    return Say(language, {"多余的参数：%1", "unexpected argument %1"}, {extra});
}

// CLI11 tells only by its exception's type what went wrong; its words are never shown.
std::string ParseErrorText(const CLI::ParseError& error, const OptionChecks& checks, int argc,
                           const char* const* argv, UiLanguage language) {
    // A validation error without a recorded refusal goes on to the general text at the end, so the
    // message is not left empty.
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && !checks.Refusal().empty()) {
        return checks.Refusal();
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // CLI11 takes any next argument as the value: only the last can lack one
        const std::string last = argc > 1 ? argv[argc - 1] : "";
        // For "vantrel-get 风景 --first" the last argument is --first, and the message is "--first
        // needs a value". When the last argument does not look like an option, none is named and
        // the general text below is used.
        if (last.size() > 1 && last.front() == '-') {
            return Say(language, {"%1 缺少取值", "%1 needs a value"}, {last});
        }
        return Say(language, {"有选项缺少取值", "an option lacks its value"});
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        // the values of numbers are checked before: only a switch given one is left
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            // The name is cut off before the "=", so --json=maybe is answered with "--json takes
            // no value".
            if (argument.starts_with("--") && argument.find('=') != std::string_view::npos) {
                return Say(language, {"%1 不带取值", "%1 takes no value"},
                           {argument.substr(0, argument.find('='))});
            }
        }
        return Say(language, {"开关不带取值", "a switch takes no value"});
    }
    return Say(language, {"命令行有误", "the command line is wrong"});
}

// Expects a command line that CommandError has passed. --list is asked about before --page
// matters, since the two may come together and --list then decides. kPage needs no test of its
// own, as it is what remains when no other command was given.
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

// Goes by the count and not by the value, so a 0 that was typed survives: --rate 0 gives an
// optional holding 0, meaning no limit, while no --rate gives nullopt and leaves the window's
// setting in force.
template <typename T>
std::optional<T> IfGiven(const CLI::Option* option, const T& value) {
    return option->count() > 0 ? std::optional<T>(value) : std::nullopt;
}

// Separate from IfGiven because the text also has to become UTF-16. A text that was given but is
// empty stays a value and is not taken for an absent one.
std::optional<std::u16string> TextIfGiven(const CLI::Option* option, const std::string& value) {
    return option->count() > 0 ? std::optional(FromUtf8(value)) : std::nullopt;
}

CliOptions Options(const RawOptions& raw, const Declared& d) {
    CliOptions options;
    options.command = CommandOf(raw, d);
    options.barName = FromUtf8(raw.bar);
    // raw.page is 0 without --page, so this is where --list alone gets its page 1.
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
    // With neither switch the optional stays unset. With one of them raw.reuse alone is the
    // answer, true for --reuse and false for --no-reuse, because CommandError lets no line with
    // both through.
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

// options stays empty, which tells the caller to print err and end with the status instead of
// starting a run.
ParsedCommandLine UsageError(UiLanguage language, const std::string& message) {
    ParsedCommandLine parsed;
    parsed.err = UsageErrorText(language, message);
    parsed.exitStatus = 2;
    return parsed;
}

}  // namespace

// The indent of the second line matches the width of the label above it: seven blanks under
// "usage: ", six under "用法：", whose three characters take two columns each. A reworded label needs
// its indent counted again.
std::string UsageLine(UiLanguage language) {
    return Say(language,
               {"用法：vantrel-get BAR (--list [--page P] | --first N | --page P [--album POS|ID "
                "...]) [选项]\n      vantrel-get (--resume | --retry-failed) [选项]",
                "usage: vantrel-get BAR (--list [--page P] | --first N | --page P [--album POS|ID "
                "...]) [OPTIONS]\n       vantrel-get (--resume | --retry-failed) [OPTIONS]"});
}

std::string UsageErrorText(UiLanguage language, const std::string& message) {
    return "vantrel-get: " + message + "\n" + UsageLine(language) + "\n" +
           Say(language, {"运行“vantrel-get --help”查看全部选项。",
                          "Try 'vantrel-get --help' for more information."}) +
           "\n";
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, UiLanguage language) {
    CLI::App app(Say(language, kDescription), "vantrel-get");
    // Has to come before column_width below, which would otherwise be set on the formatter that
    // this one replaces and be lost.
    app.formatter(std::make_shared<HelpFormatter>(language));
    app.footer(Say(language, kFooter));
    // Leftover arguments are then collected instead of thrown as an exception, so that
    // ExtraArgumentError can name one in the user's language.
    app.allow_extras();
    // an option given again takes its last value, as in most programs; --album keeps them all
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(34);
    RawOptions raw;
    OptionChecks checks(language);
    const Declared declared = Declare(app, raw, checks, language);
    // declared last, so that their group comes last in the help
    const std::string other = Say(language, kOtherGroup);
    app.set_help_flag("-h,--help", Say(language, {"显示本帮助并退出", "print this help and exit"}))
        ->group(other);
    app.set_version_flag("--version", std::string("vantrel-get ") + VANTREL_VERSION,
                         Say(language, {"显示版本并退出", "print the version and exit"}))
        ->group(other);
    // CallForHelp and CallForVersion derive from ParseError, so they have to be caught before it;
    // in the other order --help would end as a usage error with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return ParsedCommandLine{std::nullopt, app.help(), {}, 0};
    } catch (const CLI::CallForVersion& version) {
        return ParsedCommandLine{std::nullopt, std::string(version.what()) + "\n", {}, 0};
    } catch (const CLI::ParseError& error) {
        return UsageError(language, ParseErrorText(error, checks, argc, argv, language));
    }
    // Leftovers are looked at before the combination of options: "vantrel-get 风景 --lst" is
    // answered with "unknown option --lst", where CommandError would only ask what to do. Just the
    // first leftover is named.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) {
        return UsageError(language, ExtraArgumentError(extras.front(), language));
    }
    if (const auto error = CommandError(raw, declared, language)) {
        return UsageError(language, *error);
    }
    return ParsedCommandLine{Options(raw, declared), {}, {}, 0};
}
