#include "net/inflate.h"

#include <algorithm>
#include <array>

#include <zlib.h>

namespace {

constexpr std::size_t kChunk = 16384;

class InflateStream {
public:
    InflateStream() = default;
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    ~InflateStream() {
        if (open_) {
            inflateEnd(&stream_);
        }
    }
    int Init() {
        // 15 + 32: accept a zlib or a gzip header, detected from the data; bare deflate is refused
        const int result = inflateInit2_(&stream_, 47, "1.2.8", static_cast<int>(sizeof stream_));
        open_ = result == Z_OK;
        return result;
    }
    z_stream& Stream() { return stream_; }

private:
    z_stream stream_{};
    bool open_ = false;
};

}  // namespace

int Inflate(std::string_view input, std::string& output, std::size_t maxOutput) {
    InflateStream inflater;
    const int initResult = inflater.Init();
    if (initResult != Z_OK) {
        return initResult;
    }
    z_stream& stream = inflater.Stream();
    std::array<unsigned char, kChunk> chunk;
    std::size_t offset = 0;
    int result = Z_OK;
    do {
        const std::size_t take = std::min(kChunk, input.size() - offset);
        if (take == 0) {
            return Z_DATA_ERROR;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + offset));
        stream.avail_in = static_cast<uInt>(take);
        offset += take;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = kChunk;
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT) {
                return Z_DATA_ERROR;
            }
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
                return result;
            }
            const std::size_t produced = kChunk - stream.avail_out;
            if (produced > maxOutput - std::min(maxOutput, output.size())) {
                return Z_MEM_ERROR;
            }
            output.append(reinterpret_cast<const char*>(chunk.data()), produced);
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    } while (result != Z_STREAM_END);
    return Z_OK;
}
