// The picture list scan on arbitrary response text.
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "site/picture_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string albumTitle = u"album";
    std::vector<PictureRecord> records;
    ScanPicturePage(fuzz_input::Utf8Text(fuzz_input::Bytes(data, size)), albumTitle, records);
    // Each record must carry the album title passed in, a description of at most 200 UTF-16 units,
    // and the address PictureUrl builds from its own picture id.
    for (const PictureRecord& record : records) {
        if (record.albumTitle != albumTitle || record.description.size() > 200 ||
            record.pictureUrl != PictureUrl(record.pictureId)) {
            std::abort();
        }
    }
    return 0;
}
