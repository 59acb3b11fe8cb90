/*
 * Runs the built vantrel-get without a sample forum and checks what can be seen from outside: exit
 * codes, usage and help text, the language chosen from the locale, shell completion, installed
 * files and linked libraries. The option and locale tests go through RunCli with the fixture's
 * home folder and compare the returned result; the others run shell tools through popen and look
 * at their text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli_process.h"
#include "support/closed_port.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture for each test. homeFolder_ must stay above home_, which is
// initialised from it.
class CliProgramTest : public ::testing::Test {
protected:
    const TempFolder homeFolder_{"vantrel-get"};
    const std::filesystem::path home_ = homeFolder_.Path();
};

TEST_F(CliProgramTest, AWrongCommandLineEndsWithTwoAndTheUsageLine) {
    const CliProcess::Result result = RunCli(VANTREL_GET_EXE, {"风景", "--first", "0"}, home_);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("usage: vantrel-get BAR"), std::string::npos) << result.err;
}

TEST_F(CliProgramTest, HelpAndVersionEndWithZero) {
    const CliProcess::Result help = RunCli(VANTREL_GET_EXE, {"--help"}, home_);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--first N"), std::string::npos);
    const CliProcess::Result version = RunCli(VANTREL_GET_EXE, {"--version"}, home_);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "vantrel-get 2.0\n");
}

// Both hosts point at a closed port on this machine, so the failure needs no outside network.
TEST_F(CliProgramTest, ASiteThatCannotBeReachedEndsWithThree) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
    // The first entry spells out its type so that the list's type can be deduced; the plain braces
    // after it convert to it.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"风景", "--list"},
                                                    {"风景", "--first", "5"},
                                                    {"风景", "--page", "1"}}) {
        std::vector<std::string> arguments{"--forum", closed, "--images", closed};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const CliProcess::Result result = RunCli(VANTREL_GET_EXE, arguments, home_);
        EXPECT_EQ(result.exitStatus, 3) << command[1] << ": " << result.err;
        EXPECT_NE(result.err.find("cannot be reached at " + closed + "\n"), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
}

struct LocaleCase {
    std::vector<std::string> locale;
    bool english;
};

class CliLocaleTest : public CliProgramTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(CliLocaleTest, ChineseUnlessTheLocaleIsEnglish) {
    const bool english = GetParam().english;
    const CliProcess::Result wrong =
        RunCli(VANTREL_GET_EXE, {"风景", "--first", "0"}, home_, GetParam().locale);
    EXPECT_EQ(wrong.exitStatus, 2);
    EXPECT_TRUE(wrong.err.starts_with(
        english ? "vantrel-get: --first takes a whole number from 1 to 100000, not '0'\nusage: "
                : "vantrel-get: --first 须是 1 到 100000 之间的整数，而不是“0”\n用法："))
        << wrong.err;
    const CliProcess::Result help = RunCli(VANTREL_GET_EXE, {"--help"}, home_, GetParam().locale);
    EXPECT_NE(help.out.find(english ? "\nWhat to do:\n  --list " : "\n要做的事:\n  --list "),
              std::string::npos)
        << help.out;
}

// The cases fix the precedence: LC_ALL beats LANG, LC_MESSAGES beats LANG, and LANGUAGE=en beats a
// German LANG but not LANG=C. No locale at all, C or German gives Chinese.
INSTANTIATE_TEST_SUITE_P(
    Locales, CliLocaleTest,
    ::testing::Values(LocaleCase{{}, false}, LocaleCase{{"LANG=C"}, false},
                      LocaleCase{{"LANG=de_DE.UTF-8"}, false},
                      LocaleCase{{"LANG=C", "LANGUAGE=en"}, false},
                      LocaleCase{{"LANG=en_US.UTF-8"}, true},
                      LocaleCase{{"LANG=de_DE.UTF-8", "LANGUAGE=en"}, true},
                      LocaleCase{{"LANG=zh_CN.UTF-8", "LC_MESSAGES=en_GB.UTF-8"}, true},
                      LocaleCase{{"LANG=en_US.UTF-8", "LC_ALL=zh_CN.UTF-8"}, false}));

// Runs a shell command and answers what it printed.
std::string Output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    // fgets keeps newlines and returns a line over 511 characters in pieces, so appending rebuilds
    // the output; a pipe that did not open gives an empty string.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    if (pipe != nullptr) {
        pclose(pipe);
    }
    return output;
}

TEST_F(CliProgramTest, TheBashCompletionOffersOptionsAndModes) {
    // bash hands the word after the -c script to it as $0, so the text appended below becomes the
    // entry at index 2 of COMP_WORDS, the one COMP_CWORD says is being completed.
    const std::string complete = "bash -c 'source " VANTREL_GET_COMPLETION
                                 "; COMP_WORDS=(vantrel-get 风景 $0); COMP_CWORD=2; "
                                 "_vantrel_get; echo \"${COMPREPLY[*]}\"' ";
    EXPECT_EQ(Output(complete + "--l"), "--list --limit-rate\n");
    EXPECT_EQ(Output(complete + "--fi"), "--first\n");
    // Here the word being completed is empty and follows --mode, so the values of that option are
    // expected instead of option names.
    const std::string mode = "bash -c 'source " VANTREL_GET_COMPLETION
                             "; COMP_WORDS=(vantrel-get --mode \"\"); COMP_CWORD=2; "
                             "_vantrel_get; echo \"${COMPREPLY[*]}\"'";
    EXPECT_EQ(Output(mode), "0 1 2\n");
}

TEST_F(CliProgramTest, InstallPutsTheProgramManPageAndCompletionsInPlace) {
    const fs::path prefix = home_ / "prefix";
    // The prefix lies in the test's home, and cmake's errors join its output so that the log can
    // explain a missing file.
    const std::string log =
        Output("cmake --install " VANTREL_BUILD_DIR " --prefix " + prefix.string() + " 2>&1");
    for (const fs::path& file :
         {fs::path("bin/vantrel-get"), fs::path("share/man/man1/vantrel-get.1.gz"),
          fs::path("share/bash-completion/completions/vantrel-get"),
          fs::path("share/zsh/vendor-completions/_vantrel-get"),
          fs::path("share/fish/vendor_completions.d/vantrel-get.fish")}) {
        EXPECT_TRUE(fs::exists(prefix / file)) << file << "\n" << log;
    }
}

TEST_F(CliProgramTest, LinksNoQtLibrary) {
    FILE* ldd = popen("ldd " VANTREL_GET_EXE, "r");
    ASSERT_NE(ldd, nullptr);
    std::string libraries;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, ldd) != nullptr) {
        libraries += buffer;
    }
    EXPECT_EQ(pclose(ldd), 0);
    // Finding libc first shows that ldd really listed libraries; an empty listing would otherwise
    // pass the Qt check.
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
}

}  // namespace
