/*
 * Checks how HttpClient follows redirects, using two scripted servers on the local machine so that
 * hops can cross from one host to another. Replies are queued before each Get, and the recorded
 * requests then show which server was asked, for which path and with which cookies. Get returns 0
 * on success and -1 when any hop fails.
 */
#include <gtest/gtest.h>

#include "http_test_support.h"
#include "net/http_client.h"
#include "support/scripted_server.h"

namespace {

// extraHeaders must bring its own line ends, because the blank line that closes the head follows
// it directly. The body "moved" lets a test tell the redirect's own answer from the final one.
std::string Redirect(const std::string& location, const std::string& extraHeaders = "",
                     const std::string& name = "Location") {
    return "HTTP/1.0 302 Found\r\n" + name + ": " + location + "\r\n" + extraHeaders + "\r\nmoved";
}

// The port is part of the name, so the two servers count as different hosts although they share an
// address.
std::string HostOf(const ScriptedServer& server) {
    return "127.0.0.1:" + std::to_string(server.Port());
}

class RedirectTest : public ::testing::Test {
protected:
    RedirectTest() { client.Socket().SetTimeouts(2000); }

    ScriptedServer first;
    ScriptedServer second;
    HttpClient client;
};

}  // namespace

TEST_F(RedirectTest, FollowsRelativeAndAbsoluteLocations) {
    const struct {
        const char* label;
        std::string location;
        std::string headerName;
        bool toSecond;
        std::string path;
    } cases[] = {
        {"relative", "/a/b.jpg", "Location", false, "/a/b.jpg"},
        {"relative with blanks around", "  /c d  ", "Location", false, "/c+d"},
        {"absolute to another host", second.BaseUrl() + "/pic.jpg", "Location", true, "/pic.jpg"},
        {"lower-case header name", "/lower", "location", false, "/lower"},
    };
    for (const auto& c : cases) {
        first.AddReply(ScriptedServer::Whole(Redirect(c.location, "", c.headerName)));
        // The final answer is queued on the server the location should lead to; a client going to
        // the other one would not receive it.
        ScriptedServer& target = c.toSecond ? second : first;
        target.AddReply(ScriptedServer::Whole(Ok("final")));
        ASSERT_EQ(client.Get(first.BaseUrlText() + u"/x/y", false, true), 0) << c.label;
        EXPECT_EQ(client.Body(), "final") << c.label;
        // The path is checked as it went over the wire: blanks around the location are trimmed,
        // while the one inside "/c d" is sent as a plus sign.
        EXPECT_EQ(target.Requests().back(), ExpectedRequest(c.path, HostOf(target))) << c.label;
    }
}

TEST_F(RedirectTest, WithoutFollowingTheRedirectIsTheResult) {
    first.AddReply(ScriptedServer::Whole(Redirect("/elsewhere")));
    ASSERT_EQ(client.Get(first.BaseUrlText() + u"/x", false, false), 0);
    EXPECT_EQ(client.Body(), "moved");
    // The header value keeps the blank after the colon.
    EXPECT_EQ(client.FindHeader("Location"), " /elsewhere");
    // A single connection shows that the target was not requested behind the caller's back.
    EXPECT_EQ(first.ConnectionCount(), 1u);
}

TEST_F(RedirectTest, RelativeLocationIsTakenOnTheHopThatSentIt) {
    first.AddReply(ScriptedServer::Whole(Redirect(second.BaseUrl() + "/p")));
    second.AddReply(ScriptedServer::Whole(Redirect("/q")));
    second.AddReply(ScriptedServer::Whole(Ok("done")));
    ASSERT_EQ(client.Get(first.BaseUrlText() + u"/x", false, true), 0);
    EXPECT_EQ(client.Body(), "done");
    // "/q" came from the second server, so it is resolved there and not on the host where the Get
    // began.
    EXPECT_EQ(second.Requests().at(1), ExpectedRequest("/q", HostOf(second)));
}

TEST_F(RedirectTest, HttpsLocationFails) {
    first.AddReply(ScriptedServer::Whole(Redirect("https://127.0.0.1/secure")));
    EXPECT_EQ(client.Get(first.BaseUrlText() + u"/x", false, true), -1);
}

TEST_F(RedirectTest, FailingHopFails) {
    first.AddReply(ScriptedServer::Whole(Redirect("/gz")));
    // The redirect itself works; the target announces gzip but sends plain text, and that failure
    // becomes the result of the whole Get.
    first.AddReply(ScriptedServer::Whole(Ok("not gzip", "Content-Encoding: gzip\r\n")));
    EXPECT_EQ(client.Get(first.BaseUrlText() + u"/x", false, true), -1);
}

TEST_F(RedirectTest, FollowsAtMostTwentyHops) {
    for (int extra : {0, 1}) {
        // With extra 0 the chain holds exactly kMaxRedirects redirects and the final page is still
        // reached. With extra 1 there is one redirect too many and Get gives up.
        for (int hop = 0; hop < HttpClient::kMaxRedirects + extra; ++hop) {
            first.AddReply(ScriptedServer::Whole(Redirect("/hop" + std::to_string(hop))));
        }
        first.AddReply(ScriptedServer::Whole(Ok("end")));
        EXPECT_EQ(client.Get(first.BaseUrlText() + u"/start", false, true), extra == 0 ? 0 : -1)
            << extra;
    }
}

TEST_F(RedirectTest, CookiesFromLaterHopsGoOnlyToTheServerThatSetThem) {
    // the first response's cookie and a lower-case header name are not collected
    first.AddReply(ScriptedServer::Whole(Redirect("/second", "Set-Cookie: ignored=0\r\n")));
    first.AddReply(ScriptedServer::Whole(
        Redirect(second.BaseUrl() + "/third",
                 "Set-Cookie: a=1\r\nset-cookie: lower=2\r\nSet-Cookie: b=2\r\n")));
    second.AddReply(
        ScriptedServer::Whole(Redirect(first.BaseUrl() + "/fourth", "Set-Cookie: s=9\r\n")));
    first.AddReply(ScriptedServer::Whole(Ok("done")));
    ASSERT_EQ(client.Get(first.BaseUrlText() + u"/start", false, true), 0);

    // Each stored value keeps its leading blank and is followed by "; ", which explains the double
    // blanks and the trailing separator.
    const std::string firstCookies = "Cookie:  a=1;  b=2; \r\n";
    const std::vector<std::string> firstRequests = first.Requests();
    ASSERT_EQ(firstRequests.size(), 3u);
    EXPECT_EQ(firstRequests[1], ExpectedRequest("/second", HostOf(first)));
    // The cookies arrived with the answer that pointed to the second server, so this return to the
    // first server is the earliest request that can carry them. The one to "/third" must not.
    EXPECT_EQ(firstRequests[2], ExpectedRequest("/fourth", HostOf(first), firstCookies));
    EXPECT_EQ(second.Requests().at(0), ExpectedRequest("/third", HostOf(second)));

    // later requests of the same client carry the cookies of their own server only
    second.AddReply(ScriptedServer::Whole(Ok("")));
    ASSERT_EQ(client.Get(second.BaseUrlText() + u"/later", false, false), 0);
    EXPECT_EQ(second.Requests().at(1),
              ExpectedRequest("/later", HostOf(second), "Cookie:  s=9; \r\n"));
    first.AddReply(ScriptedServer::Whole(Ok("")));
    ASSERT_EQ(client.Get(u"http://LOCALHOST:" + Text(std::to_string(first.Port())) + u"/later",
                         false, false),
              0);
    EXPECT_EQ(first.Requests().at(3),
              ExpectedRequest("/later", "LOCALHOST:" + std::to_string(first.Port())));
    first.AddReply(ScriptedServer::Whole(Ok("")));
    ASSERT_EQ(client.Get(first.BaseUrlText() + u"/again", false, false), 0);
    // The visit under the other name has not disturbed the stored cookies.
    EXPECT_EQ(first.Requests().at(4), ExpectedRequest("/again", HostOf(first), firstCookies));
}
