/*
 * Turns a picture address into the archive's integer key with XXH3 and steps to the neighbouring
 * key when one is taken.
 */
#include "store/archive_key.h"

#include <bit>
#include <vector>

#include <xxhash.h>

int64_t ArchiveKey(std::u16string_view pictureUrl) {
    XXH64_hash_t hash = 0;
    if constexpr (std::endian::native == std::endian::little) {
        hash = XXH3_64bits(pictureUrl.data(), pictureUrl.size() * sizeof(char16_t));
    } else {
        // Low byte first, so unit 0x4E2D gives 2D 4E and both branches hash the same bytes.
        std::vector<unsigned char> bytes;
        bytes.reserve(pictureUrl.size() * 2);
        for (const char16_t unit : pictureUrl) {
            bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
            bytes.push_back(static_cast<unsigned char>(unit >> 8));
        }
        hash = XXH3_64bits(bytes.data(), bytes.size());
    }
    return static_cast<int64_t>(hash);
}

int64_t NextArchiveKey(int64_t key) {
    // Added as unsigned so that INT64_MAX wraps to INT64_MIN; signed overflow would be undefined.
    return static_cast<int64_t>(static_cast<uint64_t>(key) + 1);
}
