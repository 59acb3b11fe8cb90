#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int kGzipWindow = 31;
inline constexpr int kZlibWindow = 15;
inline constexpr int kRawDeflateWindow = -15;

// data compressed with the header the window bits choose (gzip, zlib or none)
std::string Compress(std::string_view data, int windowBits);
// a gzip stream of the given number of zero bytes, built without holding them all
std::string GzipOfZeros(std::size_t count);
