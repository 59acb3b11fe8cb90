/*
 * Turns compressed bytes into plain ones through one fixed chunk that is refilled and handed to
 * the callback until the piece is used up. The state left by one Feed governs the next: anything
 * but Z_OK is final and comes straight back. Inflate runs an Inflater over a string in memory,
 * with a callback that appends under a size cap.
 */
#include "net/inflate.h"

#include <algorithm>
#include <climits>

Inflater::Inflater() {
    // 15 + 32: accept a zlib or a gzip header, detected from the data; bare deflate is refused
    const int result = inflateInit2_(&stream_, 47, "1.2.8", static_cast<int>(sizeof stream_));
    state_ = result == Z_OK ? Z_OK : Z_MEM_ERROR;
}

Inflater::~Inflater() {
    // Null when the init failed, since stream_ starts zeroed; there is then nothing to release.
    if (stream_.state != nullptr) {
        inflateEnd(&stream_);
    }
}

int Inflater::Feed(std::string_view input, const Output& output) {
    if (state_ != Z_OK) {
        return state_;
    }
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream_.avail_in = static_cast<uInt>(input.size());
    do {
        stream_.next_out = chunk_.data();
        stream_.avail_out = kChunk;
        int result = inflate(&stream_, Z_NO_FLUSH);
        // Z_NEED_DICT is a positive code, not an error; no dictionary is at hand, so the stream
        // counts as bad data.
        if (result == Z_NEED_DICT) {
            result = Z_DATA_ERROR;
        }
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            state_ = result;
            return state_;
        }
        // A filled chunk may leave output waiting inside zlib even with no input left, so the loop
        // goes round again: 40000 bytes come out as 16384, 16384 and 7232.
        const std::size_t produced = kChunk - stream_.avail_out;
        if (produced > 0 &&
            !output(std::string_view(reinterpret_cast<const char*>(chunk_.data()), produced))) {
            state_ = Z_MEM_ERROR;
            return state_;
        }
        if (result == Z_STREAM_END) {
            state_ = Z_STREAM_END;
            return state_;
        }
        if (result == Z_BUF_ERROR) {
            break;  // nothing more to do before the next piece
        }
    } while (stream_.avail_in > 0 || stream_.avail_out == 0);
    return Z_OK;
}

int Inflate(std::string_view input, std::string& output, std::size_t maxOutput) {
    Inflater inflater;
    const Inflater::Output append = [&output, maxOutput](std::string_view piece) {
        // The min keeps the subtraction from wrapping when output already holds more than
        // maxOutput. With a limit of 100 and 90 held, a piece of 10 fits and one of 11 is refused.
        if (piece.size() > maxOutput - std::min(maxOutput, output.size())) {
            return false;
        }
        output.append(piece);
        return true;
    };
    // Feed narrows a piece's size to zlib's uInt, so longer input is cut to fit.
    constexpr std::size_t kMaxPiece = UINT_MAX / 2 + 1;
    int result = Z_OK;
    do {
        const std::string_view piece = input.substr(0, std::min(input.size(), kMaxPiece));
        input.remove_prefix(piece.size());
        result = inflater.Feed(piece, append);
    } while (result == Z_OK && !input.empty());
    if (result == Z_STREAM_END) {
        return Z_OK;
    }
    return result == Z_OK ? Z_DATA_ERROR : result;
}
