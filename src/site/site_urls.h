#pragma once

#include <cstdint>
#include <string>

// The forum site's and the image host's base URLs (scheme and host, no trailing "/") in force:
// those of the network options, else the build's (VANTREL_FORUM_URL, VANTREL_IMAGE_URL).
std::u16string ForumUrl();
std::u16string ImageUrl();
// The build's, what an empty option stands for.
std::u16string DefaultForumUrl();
std::u16string DefaultImageUrl();

// Points every later site address at a test's own server, the other network options kept.
void OverrideSiteUrlsForTesting(std::u16string forumUrl, std::u16string imageUrl);

// Appends number in decimal, as the site's addresses carry numbers.
void AppendDecimal(std::u16string& url, std::int32_t number);
