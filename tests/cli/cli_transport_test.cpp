// vantrel-get fetching from the sample forum over HTTPS, through an HTTP proxy and through a
// SOCKS5 proxy, as a user runs it: the same files as over plain HTTP.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "support/files_below.h"
#include "support/proxy_process.h"
#include "support/sample_site_process.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Copies each UTF-16 unit into one char, so it is only right for ASCII text such as the base URLs
// passed here; a character like 风 would be cut down to a wrong byte.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class CliTransportTest : public ::testing::Test {
protected:
    // A one-key 60 of 风景 from site into a folder of its own, in a home of its own.
    CliProcess::Result OneKey(const SampleSiteProcess& site, const std::string& name,
                              const std::vector<std::string>& options) {
        // The run's name picks both its home and its picture folder, so runs within one test need
        // different names; a shared one would let a later run meet what an earlier one left.
        const fs::path home = homes_.Path() / name;
        fs::create_directories(home);
        std::vector<std::string> arguments{"风景",
                                           "--first",
                                           "60",
                                           "--forum",
                                           Narrow(site.ForumUrl()),
                                           "--images",
                                           Narrow(site.ImageUrl()),
                                           "--folder",
                                           (pictures_.Path() / name).string()};
        // Extra options go after the fixed ones, so a route can add flags but the keyword and the
        // count of 60 stay the same for all runs.
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunCli(VANTREL_GET_EXE, arguments, home);
    }

    const TempFolder homes_{"vantrel-get-homes"};
    const TempFolder pictures_{"vantrel-get-pictures"};
};

TEST_F(CliTransportTest, AOneKeyRunOverHttpsAndThroughProxiesSavesTheSameFilesAsOverHttp) {
    const SampleSiteProcess plain;
    const SampleSiteProcess secure(SampleSiteProcess::Protocol::Https);
    ASSERT_TRUE(plain.Started()) << plain.Error();
    ASSERT_TRUE(secure.Started()) << secure.Error();
    const ProxyProcess http(ProxyProcess::Kind::Http);
    const ProxyProcess socks(ProxyProcess::Kind::Socks5);
    ASSERT_TRUE(http.Started()) << http.Error();
    ASSERT_TRUE(socks.Started()) << socks.Error();

    // The plain run is the yardstick for the routes below. Its count is asserted too, because two
    // empty folders would also compare equal.
    const CliProcess::Result reference = OneKey(plain, "http", {});
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    const std::map<std::string, std::string> expected = PicturesByName(pictures_.Path() / "http");
    ASSERT_EQ(expected.size(), 60u);

    // The HTTPS routes hand this file to --cacert; the test after this one leaves it out and is
    // refused.
    const std::string trust = secure.AuthorityFile();
    const struct {
        const char* name;
        const SampleSiteProcess& site;
        std::vector<std::string> options;
    } routes[] = {
        {"https", secure, {"--cacert", trust}},
        {"https-http-proxy", secure, {"--cacert", trust, "--proxy", http.Url()}},
        {"https-socks5", secure, {"--cacert", trust, "--proxy", socks.Url()}},
        {"http-reused-socks5", plain, {"--reuse", "--proxy", socks.Url()}},
    };
    // Checks in the loop are EXPECTs that print the route's name, so one broken route does not
    // hide the result of the others.
    for (const auto& route : routes) {
        const CliProcess::Result result = OneKey(route.site, route.name, route.options);
        EXPECT_EQ(result.exitStatus, 0) << route.name << ": " << result.err;
        EXPECT_NE(result.out.find("60 完成"), std::string::npos)
            << route.name << ": " << result.out;
        // Comparing inside EXPECT_TRUE keeps the two maps out of the failure message, which
        // EXPECT_EQ would print in full.
        EXPECT_TRUE(PicturesByName(pictures_.Path() / route.name) == expected) << route.name;
    }
}

TEST_F(CliTransportTest, ASiteWhoseCertificateIsNotTrustedCannotBeReached) {
    const SampleSiteProcess secure(SampleSiteProcess::Protocol::Https);
    ASSERT_TRUE(secure.Started()) << secure.Error();
    // No --cacert is given, so the server runs normally but its certificate fails verification.
    const CliProcess::Result result = OneKey(secure, "untrusted", {});
    EXPECT_EQ(result.exitStatus, 3) << result.err;
    EXPECT_NE(result.err.find("cannot be reached at " + Narrow(secure.ForumUrl())),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("certificate rejected: SSL certificate problem"), std::string::npos)
        << result.err;
    // The bar's folder must not even be created when the site is refused before anything is
    // fetched.
    EXPECT_FALSE(fs::exists(pictures_.Path() / "untrusted" / "风景"));
}

}  // namespace
