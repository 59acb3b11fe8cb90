/*
 * Checks Inflate on data packed by the Compress and GzipOfZeros helpers: which wrappers it
 * accepts, how it treats surplus or missing bytes, and how it keeps to the output limit passed by
 * the caller.
 */
#include "net/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "compression.h"

namespace {

// Far above the size of the sample, so the limit plays no part in tests that use it.
constexpr std::size_t kNoLimit = std::size_t{1} << 30;

std::string SampleData() {
    std::string data;
    for (int i = 0; i < 20000; ++i) {
        data += "line " + std::to_string(i) + "\n";
    }
    return data;
}

}  // namespace

TEST(Inflate, AcceptsGzipAndZlibHeadersAndRefusesBareDeflate) {
    const std::string data = SampleData();
    const struct {
        const char* label;
        int windowBits;
        int result;
    } cases[] = {
        {"gzip", kGzipWindow, Z_OK},
        {"zlib", kZlibWindow, Z_OK},
        {"raw deflate", kRawDeflateWindow, Z_DATA_ERROR},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(Inflate(Compress(data, c.windowBits), output, kNoLimit), c.result) << c.label;
        if (c.result == Z_OK) {
            EXPECT_EQ(output, data) << c.label;
        }
    }
}

TEST(Inflate, DropsTrailingBytesAndFailsOnTruncatedStreams) {
    const std::string data = SampleData();
    const std::string gzip = Compress(data, kGzipWindow);
    std::string output;
    EXPECT_EQ(Inflate(gzip + "trailing junk", output, kNoLimit), Z_OK);
    EXPECT_EQ(output, data);
    // The cuts leave nothing at all, part of the 10-byte gzip header, half the stream, and all but
    // the last byte. Even empty input counts as a data error.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, gzip.size() / 2, gzip.size() - 1}) {
        std::string partial;
        EXPECT_EQ(Inflate(gzip.substr(0, cut), partial, kNoLimit), Z_DATA_ERROR) << cut;
    }
}

TEST(Inflate, FailsWhenTheOutputWouldPassTheLimit) {
    const std::size_t size = std::size_t{1} << 20;
    const std::string bomb = GzipOfZeros(size);
    std::string output;
    // The limit is inclusive: exactly size bytes pass, while one byte less gives Z_MEM_ERROR.
    EXPECT_EQ(Inflate(bomb, output, size), Z_OK);
    EXPECT_EQ(output.size(), size);
    std::string cut;
    EXPECT_EQ(Inflate(bomb, cut, size - 1), Z_MEM_ERROR);
    EXPECT_LT(cut.size(), size);
}
