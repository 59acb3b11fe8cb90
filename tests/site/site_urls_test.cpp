/*
 * Checks that the default base URLs end without a slash and that an override replaces both.
 */
#include "site/site_urls.h"

#include <gtest/gtest.h>

TEST(SiteUrls, DefaultToTheBuildSettingsAndCanBeOverriddenByTests) {
    const std::u16string forum = ForumUrl();
    const std::u16string image = ImageUrl();
    EXPECT_EQ(forum.rfind(u"http://", 0), 0u);
    EXPECT_NE(forum.back(), u'/');
    EXPECT_NE(image.back(), u'/');

    OverrideSiteUrlsForTesting(u"http://a.test", u"http://b.test:81");
    EXPECT_EQ(ForumUrl(), u"http://a.test");
    EXPECT_EQ(ImageUrl(), u"http://b.test:81");
    // Puts the defaults back, because an override outlasts the test that made it.
    OverrideSiteUrlsForTesting(forum, image);
}
