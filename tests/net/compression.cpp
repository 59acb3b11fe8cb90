/*
 * Produces compressed test bodies with zlib. Both functions feed a Deflater, which collects the
 * output, and end with Z_FINISH so that the stream is complete.
 */
#include "compression.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

namespace {

class Deflater {
public:
    explicit Deflater(int windowBits) {
        if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            throw std::runtime_error("deflateInit2 failed");
        }
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { deflateEnd(&stream_); }

    // Repeats while the chunk comes back full, since more output may be pending then; room left
    // over means the input is used up. After a call with Z_FINISH no more data may follow.
    void Feed(std::string_view data, int flush) {
        // zlib's pointer is not const here, but deflate does not write to its input.
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream_.avail_in = static_cast<uInt>(data.size());
        unsigned char chunk[16384];
        do {
            stream_.next_out = chunk;
            stream_.avail_out = sizeof chunk;
            deflate(&stream_, flush);
            output_.append(reinterpret_cast<char*>(chunk), sizeof chunk - stream_.avail_out);
        } while (stream_.avail_out == 0);
    }
    std::string& Output() { return output_; }

private:
    z_stream stream_{};
    std::string output_;
};

}  // namespace

std::string Compress(std::string_view data, int windowBits) {
    Deflater deflater(windowBits);
    deflater.Feed(data, Z_FINISH);
    // Output() returns a reference, so without the move the string would be copied.
    return std::move(deflater.Output());
}

std::string GzipOfZeros(std::size_t count) {
    Deflater deflater(kGzipWindow);
    // One block of 1 MiB serves all rounds; a count of 1 MiB + 5 takes two, the second with 5
    // bytes.
    const std::string zeros(std::size_t{1} << 20, '\0');
    while (count > 0) {
        const std::size_t take = std::min(count, zeros.size());
        deflater.Feed(std::string_view(zeros).substr(0, take), Z_NO_FLUSH);
        count -= take;
    }
    deflater.Feed({}, Z_FINISH);
    return std::move(deflater.Output());
}
