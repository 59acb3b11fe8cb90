#pragma once

#include <string>

// What the hostile server's forum pages say. Texts are UTF-8.
namespace hostile_pages {

// The album titles and picture descriptions that try to leave the download folder or break a
// file name, one album (and one picture) each; album ids are 1 to kHostileNameCount.
inline constexpr int kHostileNameCount = 5;
std::string HostileAlbumTitle(int albumId);
std::string HostilePictureDescription(int albumId);

// An album list page whose albums carry the hostile titles; covers and pictures on imageUrl.
std::string HostileAlbumPage(const std::string& imageUrl);
// The picture list of one album: one picture, id "p<albumId>", with its hostile description.
std::string PictureList(int albumId);
// A few bytes that start and end as a JPEG does.
std::string SmallPicture();
// A JPEG of 64 KiB whose bytes follow a pattern, so a part or a mix of it shows.
std::string PacedPicture();
// A gzip stream of a few hundred KB that inflates to more than bytes: deflate cannot pack more
// than about 1,032 to 1, so this is as small as a bomb past that size gets.
const std::string& GzipBomb(std::size_t bytes);

}  // namespace hostile_pages
