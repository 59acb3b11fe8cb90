/*
 * Checks how a command line becomes either options to run with or a text and an exit status. The
 * Parse helper stands in for main() by building argv from strings. A table of wrong command lines
 * runs through two parameterised tests, one for the English message and one for a Chinese message
 * free of stray English. The remaining tests cover the help and version texts, the commands, the
 * values for one run and the form in which addresses and paths are kept.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The strings are taken by value because argv points into them: they have to stay in place until
// ParseCommandLine returns. The program name is inserted before any pointer is taken, since an
// insertion can move the strings.
ParsedCommandLine Parse(std::vector<std::string> arguments,
                        UiLanguage language = UiLanguage::kEnglish) {
    arguments.insert(arguments.begin(), "vantrel-get");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), language);
}

// One wrong command line and a piece of the English message expected for it. The piece can be
// short where the exact wording does not matter, such as just the option's name.
struct UsageCase {
    std::vector<std::string> arguments;
    std::string says;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// A wrong command line gives no options, and its message goes to the error text alone, so standard
// output stays empty for a program reading it. The usage line has to follow whatever the fault
// was.
TEST_P(UsageErrorTest, EndsWithStatusTwoAndTheUsageLine) {
    const ParsedCommandLine parsed = Parse(GetParam().arguments);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, 2);
    EXPECT_TRUE(parsed.out.empty());
    EXPECT_NE(parsed.err.find(UsageLine(UiLanguage::kEnglish)), std::string::npos) << parsed.err;
    EXPECT_NE(parsed.err.find(GetParam().says), std::string::npos) << parsed.err;
}

// Runs of three or more Latin letters that are neither an option, an address's scheme, a name
// the messages keep, nor a value from the command line: words CLI11 or an untranslated text put
// into a Chinese message.
std::vector<std::string> EnglishWords(const std::string& text,
                                      const std::vector<std::string>& arguments) {
    const std::vector<std::string> kept{"vantrel-get", "BAR",         "IPv4",   "IPv6",
                                        "http_proxy",  "https_proxy", "Vantrel"};
    std::vector<std::string> english;
    std::string word;
    // Ends the word collected so far: adds it to the result if it counts as English, then starts
    // afresh. In "unknown option --colour" the first two words are reported, while the third
    // passes because of its leading dash.
    const auto judge = [&] {
        // A colon or full stop ending a sentence is cut off, so "http_proxy." still matches the
        // kept name. Those inside a word stay, as in an address.
        while (!word.empty() && std::strchr(":.", word.back()) != nullptr) {
            word.pop_back();
        }
        // Counts the letters of the whole word, adjacent or not: IPv4 has three and would be
        // reported if it were not in the kept list. The cast matters because isalpha() is
        // undefined for negative values, which the bytes of Chinese text have where char is
        // signed.
        const bool letters = std::count_if(word.begin(), word.end(), [](char c) {
                                 return std::isalpha(static_cast<unsigned char>(c)) != 0;
                             }) >= 3;
        const bool known = word.starts_with("-") || word.find("://") != std::string::npos ||
                           std::find(kept.begin(), kept.end(), word) != kept.end() ||
                           std::any_of(arguments.begin(), arguments.end(), [&](const auto& a) {
                               // A part of an argument is enough, since a message may quote only a
                               // piece of what was typed.
                               return a.find(word) != std::string::npos;
                           });
        if (letters && !known) {
            english.push_back(word);
        }
        word.clear();
    };
    for (const char c : text) {
        // The bytes of Chinese characters are not alphanumeric in the default C locale, so they
        // separate words just as blanks do.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("_:/.-+|", c)) {
            word += c;
        } else {
            judge();
        }
    }
    // The text may end in the middle of a word, with no separator left to trigger the check.
    judge();
    return english;
}

TEST_P(UsageErrorTest, SaysItAllInChineseByDefault) {
    const ParsedCommandLine parsed = Parse(GetParam().arguments, UiLanguage::kChinese);
    EXPECT_EQ(parsed.exitStatus, 2);
    // Only the first line is judged, the one with the message itself; the usage line is looked for
    // in the whole text.
    const std::string message = parsed.err.substr(0, parsed.err.find('\n'));
    EXPECT_EQ(EnglishWords(message, GetParam().arguments), std::vector<std::string>{}) << message;
    EXPECT_NE(parsed.err.find(UsageLine(UiLanguage::kChinese)), std::string::npos) << parsed.err;
    EXPECT_NE(message, Parse(GetParam().arguments).err.substr(0, parsed.err.find('\n')));
}

// Several numbers lie just outside a range: --first takes 1 to 100000, so 0 and 100001 are
// refused, and 16 threads and 9 seconds are one step beyond the 15 and 10 that a later test
// accepts. "/" exists but is a folder, so --cacert refuses it in the same words as a missing file.
// In the last case the message has to name the emoji with its code point.
INSTANTIATE_TEST_SUITE_P(
    WrongCommandLines, UsageErrorTest,
    ::testing::Values(
        UsageCase{{"风景"}, "say what to do"}, UsageCase{{"--list"}, "name the bar"},
        UsageCase{{"风景", "--first", "0"},
                  "--first takes a whole number from 1 to 100000, not '0'"},
        UsageCase{{"风景", "--first", "100001"}, "--first"},
        UsageCase{{"风景", "--first", "many"}, "--first"},
        UsageCase{{"风景", "--list", "--first", "3"}, "--list and --first cannot be used together"},
        UsageCase{{"风景", "--first", "3", "--page", "2"}, "cannot be used together"},
        UsageCase{{"风景", "--album", "2", "--first", "3"}, "--album needs --page"},
        UsageCase{{"风景", "--resume"}, "--resume takes no bar name"},
        UsageCase{{"风景", "--retry-failed"}, "--retry-failed takes no bar name"},
        UsageCase{{"--retry-failed", "--resume"}, "--resume and --retry-failed cannot"},
        UsageCase{{"风景", "--page", "0"}, "--page"},
        UsageCase{{"风景", "--first", "3", "--threads", "16"}, "--threads"},
        UsageCase{{"风景", "--first", "3", "--timeout", "9"}, "--timeout"},
        UsageCase{{"风景", "--first", "3", "--mode", "3"}, "--mode"},
        UsageCase{{"风景", "--first", "3", "--retries", "6"}, "--retries"},
        UsageCase{{"风景", "--first", "3", "--json", "--quiet"}, "--json and --quiet cannot"},
        UsageCase{{"风景", "--first", "3", "--rate", "2.5"}, "--rate"},
        UsageCase{{"风景", "--first", "3", "--limit-rate", "1000001"}, "--limit-rate"},
        UsageCase{{"风景", "--first", "3", "--colour"}, "unknown option --colour"},
        UsageCase{{"风景", "--list", "--forum", "ftp://h"}, "http:// or https://"},
        UsageCase{{"风景", "--list", "--forum", "http://h/x"}, "--forum"},
        UsageCase{{"风景", "--list", "--images", "http://a b"}, "blank"},
        UsageCase{{"风景", "--list", "--images", "http://h:0"}, "port"},
        UsageCase{{"风景", "--list", "--proxy", "socks4://h:1080"}, "socks5://"},
        UsageCase{{"风景", "--list", "--cacert", "/no/such/ca.pem"}, "--cacert: no such file"},
        UsageCase{{"风景", "--list", "--reuse", "--no-reuse"}, "--reuse and --no-reuse cannot"},
        UsageCase{{"风景", "--list", "--cacert", "/"}, "--cacert: no such file"},
        UsageCase{{"风景", "--list", "extra"}, "unexpected argument extra"},
        UsageCase{{"风景", "--list", "--page"}, "--page needs a value"},
        UsageCase{{"风景", "--list=abc"}, "--list takes no value"},
        UsageCase{{"猫\U0001F600", "--first", "3"},
                  "\U0001F600 (U+1F600), a character the site's code page"}));

// Neither text is an error, so the status is 0 although there are no options to run with: a caller
// has to look at options before starting any work.
TEST(CliOptionsTest, HelpAndVersionPrintOnStdoutAndEndWithZero) {
    const ParsedCommandLine help = Parse({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_FALSE(help.options);
    for (const char* heading : {"What to do", "This run only", "Output", "Exit status"}) {
        EXPECT_NE(help.out.find(heading), std::string::npos) << heading;
    }
    // CLI11 adds "Excludes" to an option's help when it conflicts with others.
    EXPECT_EQ(help.out.find("Excludes"), std::string::npos) << "the conflicts clutter the help";
    const ParsedCommandLine chinese = Parse({"--help"}, UiLanguage::kChinese);
    for (const char* heading : {"用法：vantrel-get BAR", "参数:", "要做的事:", "仅用于本次运行",
                                "输出:", "其他:", "  --first N  ", "退出状态："}) {
        EXPECT_NE(chinese.out.find(heading), std::string::npos) << heading;
    }
    // These are CLI11's own headings and texts; finding one means a part of the Chinese help was
    // left untranslated.
    for (const char* english : {"OPTIONS", "POSITIONALS", "Options", "Print this"}) {
        EXPECT_EQ(chinese.out.find(english), std::string::npos) << english << "\n" << chinese.out;
    }
    EXPECT_EQ(help.out.find("POSITIONALS"), std::string::npos) << help.out;
    const ParsedCommandLine version = Parse({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "vantrel-get 2.0\n");
}

TEST(CliOptionsTest, TellsTheCommandAndItsValues) {
    const auto list = Parse({"风景吧", "--list", "--page", "3"}).options;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->command, CliCommand::kList);
    EXPECT_EQ(list->barName, u"风景吧");
    EXPECT_EQ(list->page, 3);
    // Without --page the listing starts at page 1.
    EXPECT_EQ(Parse({"风景", "--list"}).options->page, 1);

    const auto first = Parse({"风景", "--first", "60", "--json"}).options;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->command, CliCommand::kFirst);
    EXPECT_EQ(first->first, 60);
    EXPECT_EQ(first->output, OutputMode::kJson);
    // an option given again takes its last value
    const auto last =
        Parse({"风景", "--first", "60", "--first", "5", "--threads", "2", "--threads", "9"})
            .options;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->first, 5);
    EXPECT_EQ(last->overrides.threads, 9);
    // A flag given twice is accepted as well, as an option with a value is.
    EXPECT_TRUE(Parse({"风景", "--list", "--list"}).options);

    // Without --list, --page picks a page to download instead of one to list. --album may be given
    // more than once and takes several values each time: 7 belongs to the second --album, and the
    // three are kept in the order typed.
    const auto page =
        Parse({"风景", "--page", "2", "--album", "3", "--album", "3100101004", "7", "--quiet"})
            .options;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->command, CliCommand::kPage);
    EXPECT_EQ(page->albums, (std::vector<std::u16string>{u"3", u"3100101004", u"7"}));
    EXPECT_EQ(page->output, OutputMode::kQuiet);

    EXPECT_EQ(Parse({"--resume"}).options->command, CliCommand::kResume);
    EXPECT_EQ(Parse({"--retry-failed", "--json"}).options->command, CliCommand::kRetryFailed);
}

// Each value is an optional, so an option that was not given differs from one given as 0 or as an
// empty text. The first half checks that nothing is set unasked, the second that each option
// reaches its own field.
TEST(CliOptionsTest, RunOptionsAreTakenOnlyWhenGiven) {
    const auto none = Parse({"风景", "--first", "5"}).options;
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->overrides.folder || none->overrides.threads ||
                 none->overrides.timeoutSeconds || none->overrides.prefix ||
                 none->overrides.suffix || none->overrides.nameMode || none->overrides.retries ||
                 none->overrides.requestsPerSecond || none->overrides.kilobytesPerSecond);
    EXPECT_FALSE(none->overrides.noSkip);

    // Includes values that are easily mistaken for "not given": an empty prefix and 0 retries. 15
    // threads and 10 seconds are the last values accepted at their ends of the ranges.
    const auto all =
        Parse({"风景", "--first",  "5",  "--folder",     "/tmp/图", "--threads", "15", "--timeout",
               "10",   "--prefix", "",   "--suffix",     "_s",      "--mode",    "1",  "--retries",
               "0",    "--rate",   "25", "--limit-rate", "500",     "--no-skip"})
            .options;
    ASSERT_TRUE(all);
    const RunOverrides& o = all->overrides;
    EXPECT_EQ(o.folder, u"/tmp/图");
    EXPECT_EQ(o.threads, 15);
    EXPECT_EQ(o.timeoutSeconds, 10);
    EXPECT_EQ(o.prefix, u"") << "an empty prefix is a prefix given";
    EXPECT_EQ(o.suffix, u"_s");
    EXPECT_EQ(o.nameMode, 1);
    EXPECT_EQ(o.retries, 0);
    EXPECT_EQ(o.requestsPerSecond, 25);
    EXPECT_EQ(o.kilobytesPerSecond, 500);
    EXPECT_TRUE(o.noSkip);
}

TEST(CliOptionsTest, SiteOptionsAreKeptInTheFormTheWindowKeeps) {
    const auto none = Parse({"风景", "--list"}).options;
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->overrides.forumUrl || none->overrides.imageUrl || none->overrides.proxyUrl ||
                 none->overrides.caCertFile || none->overrides.reuseConnections);

    // given relative to the working folder, taken as absolute
    const std::filesystem::path certificate =
        std::filesystem::weakly_canonical(std::filesystem::temp_directory_path() /
                                          ("vantrel-ca-" + std::to_string(getpid()) + ".pem"));
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // Parse() looks for it.
    std::ofstream(certificate) << "-----BEGIN CERTIFICATE-----\n";
    const auto all = Parse({"风景", "--list", "--forum", " HTTPS://Forum.Test:443/", "--images",
                            "http://127.0.0.1:9181", "--proxy", "SOCKS5h://[::1]:1080", "--cacert",
                            std::filesystem::relative(certificate).string(), "--no-reuse"})
                         .options;
    // The file has to exist while the command line is parsed, because --cacert refuses a missing
    // one. It is removed before the first assertion that could end the test early.
    std::filesystem::remove(certificate);
    ASSERT_TRUE(all);
    const RunOverrides& o = all->overrides;
    // The blank in front is trimmed, scheme and host become lower case, and port 443, the default
    // for https, is dropped along with the final slash.
    EXPECT_EQ(o.forumUrl, u"https://forum.test");
    EXPECT_EQ(o.imageUrl, u"http://127.0.0.1:9181");
    EXPECT_EQ(o.proxyUrl, "socks5h://[::1]:1080");
    ASSERT_TRUE(o.caCertFile);
    // The absolute path may still contain the ".." steps of the relative one, so it is normalised
    // before the comparison.
    EXPECT_EQ(std::filesystem::path(*o.caCertFile).lexically_normal(), certificate);
    // Compares with a set false: an unset optional would not be equal, so --no-reuse stays
    // distinct from saying nothing about reuse.
    EXPECT_EQ(o.reuseConnections, false);
    EXPECT_EQ(Parse({"风景", "--list", "--reuse"}).options->overrides.reuseConnections, true);
}

}  // namespace
