#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Inflates a gzip or zlib-wrapped deflate stream into output; bytes after the end of the stream
// are dropped. Returns 0 (Z_OK) or a zlib error code; Z_MEM_ERROR when the output would pass
// maxOutput bytes.
int Inflate(std::string_view input, std::string& output, std::size_t maxOutput);
