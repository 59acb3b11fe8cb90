#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "site/album_record.h"
#include "site/picture_record.h"

class WebClient;

inline constexpr std::int32_t kPicturesPerRequest = 200;

// One picture list request: page number (from 1) and how many pictures of it.
struct PictureRequest {
    std::int32_t page = 0;
    std::int32_t count = 0;

    bool operator==(const PictureRequest&) const = default;
};

// The address of one picture list request; a count of 200 gives the full page's address.
std::u16string PictureListUrl(const AlbumRecord& album, std::int32_t page, std::int32_t count);

// The image host's address of a picture.
std::u16string PictureUrl(std::u16string_view pictureId);

// An album's picture list requests, planned one at a time because the site's picture count may
// be absurd: full pages of 200, then one last request for the rest, made also when the rest is
// 0. The wanted count is cut to the album's picture count, and a negative one counts as 0.
class PictureRequests {
public:
    PictureRequests(std::int32_t wanted, std::int32_t albumCount);

    bool Done() const { return done_; }
    // The request to make now; only while not done.
    PictureRequest Current() const;
    // A page that arrived with fewer pictures than it asked for ends the album; one that failed
    // to arrive does not.
    void Answered(bool arrived, std::size_t pictures);

private:
    std::int32_t total_;
    std::int32_t page_ = 1;
    bool done_ = false;
};

// Fetches one picture list and appends its pictures to records. True when the list arrived:
// the exchange succeeded, its body is whole and holds a picture list.
bool ReadPicturePage(WebClient& client, const std::u16string& url, const std::u16string& albumTitle,
                     std::vector<PictureRecord>& records);

// Appends one record per picture of the response text, up to the first incomplete entry. False
// when the text holds no picture list.
bool ScanPicturePage(std::u16string_view text, const std::u16string& albumTitle,
                     std::vector<PictureRecord>& records);

using PicturePageConsumer = std::function<void(const std::vector<PictureRecord>& page)>;

// Reads up to wanted pictures of the album, one request after another on the caller's thread,
// and hands each page's records to the consumer in page order, also when a page gave none.
// The album ends early at a page that arrived short.
void ReadAlbumPictures(WebClient& client, const AlbumRecord& album, std::int32_t wanted,
                       const PicturePageConsumer& consumer);
