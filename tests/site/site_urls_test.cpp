/*
 * Checks that the site URLs come from the network options, or from the build defaults where none
 * is set, and that overriding them keeps the proxy.
 */
#include "site/site_urls.h"

#include <gtest/gtest.h>

#include "net/network_options.h"

TEST(SiteUrls, AreTheNetworkOptionsOrElseTheBuildSettings) {
    // The options outlive this test. EXPECT does not return on failure, so the last line still
    // puts them back.
    const NetworkOptions before = CurrentNetworkOptions();
    SetNetworkOptions({});
    EXPECT_EQ(ForumUrl(), DefaultForumUrl());
    EXPECT_EQ(ImageUrl(), DefaultImageUrl());
    EXPECT_EQ(DefaultForumUrl().rfind(u"http://", 0), 0u);
    EXPECT_NE(DefaultForumUrl().back(), u'/');
    EXPECT_NE(DefaultImageUrl().back(), u'/');

    NetworkOptions options;
    options.forumUrl = u"https://a.test";
    SetNetworkOptions(options);
    EXPECT_EQ(ForumUrl(), u"https://a.test");
    EXPECT_EQ(ImageUrl(), DefaultImageUrl());

    options.proxyUrl = "socks5://127.0.0.1:1080";
    SetNetworkOptions(options);
    OverrideSiteUrlsForTesting(u"http://a.test", u"http://b.test:81");
    EXPECT_EQ(ForumUrl(), u"http://a.test");
    EXPECT_EQ(ImageUrl(), u"http://b.test:81");
    EXPECT_EQ(CurrentNetworkOptions().proxyUrl, options.proxyUrl);
    SetNetworkOptions(before);
}
