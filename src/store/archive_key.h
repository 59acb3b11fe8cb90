#pragma once

#include <cstdint>
#include <string_view>

// The archive's key for a picture address: a 64-bit hash of its UTF-16 code units taken as
// little-endian bytes. Stored in every record, so it never changes between versions.
int64_t ArchiveKey(std::u16string_view pictureUrl);
// Where the look-up goes on when the key is taken by another address.
int64_t NextArchiveKey(int64_t key);
