#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <zlib.h>

// Inflates a gzip or zlib-wrapped deflate stream that arrives in pieces, handing on what each
// piece gives as soon as it gives it.
class Inflater {
public:
    // Takes an inflated piece; false refuses it and ends the stream.
    using Output = std::function<bool(std::string_view)>;

    Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater();

    // Z_OK while the stream goes on; Z_STREAM_END once it has ended, after which every piece is
    // dropped; Z_MEM_ERROR when output refused a piece; else zlib's error (Z_DATA_ERROR for
    // data that is not a gzip or zlib stream).
    int Feed(std::string_view input, const Output& output);
    bool Ended() const { return state_ == Z_STREAM_END; }

private:
    static constexpr std::size_t kChunk = 16384;

    z_stream stream_{};
    int state_ = Z_OK;
    std::array<unsigned char, kChunk> chunk_;
};

// Inflates a whole stream into output; bytes after the end of the stream are dropped. Returns 0
// (Z_OK) or a zlib error code: Z_DATA_ERROR for a stream cut short, Z_MEM_ERROR when the output
// would pass maxOutput bytes.
int Inflate(std::string_view input, std::string& output, std::size_t maxOutput);
