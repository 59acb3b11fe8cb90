// A response as the client receives it, without a socket: the head split off piece by piece, the
// content encoding undone, the body turned into text.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "net/body_text.h"
#include "net/inflate.h"
#include "net/response_head_parser.h"

namespace {

constexpr std::size_t kMaxInflated = std::size_t{4} << 20;

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// the client's header lookup: the first name that matches, ASCII letter case ignored
std::string HeaderValue(const HeaderList& headers, std::string_view name) {
    for (const auto& [headerName, value] : headers) {
        if (std::equal(headerName.begin(), headerName.end(), name.begin(), name.end(),
                       [](char a, char b) { return LowerAscii(a) == LowerAscii(b); })) {
            return value;
        }
    }
    return {};
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // the first byte picks the size of the reads, 1 byte included
    const std::size_t pieceSize = data[0] % 64 + 1;
    const std::string_view response = fuzz_input::Bytes(data + 1, size - 1);

    std::string body;
    HeaderList headers;
    ResponseHeadParser parser;
    for (std::size_t offset = 0; offset < response.size(); offset += pieceSize) {
        body.append(response.substr(offset, pieceSize));
        parser.ParseHead(body, headers);
    }

    // the head must come out the same whatever the reads were
    std::string whole(response);
    HeaderList wholeHeaders;
    ResponseHeadParser wholeParser;
    if (wholeParser.ParseHead(whole, wholeHeaders) != parser.HeadFound() || whole != body ||
        wholeHeaders != headers) {
        std::abort();
    }

    const std::string encoding = Trimmed(HeaderValue(headers, "Content-Encoding"));
    if (encoding == "gzip" || encoding == "deflate") {
        std::string inflated;
        if (Inflate(body, inflated, kMaxInflated) != 0) {
            return 0;
        }
        body = std::move(inflated);
    }
    BodyText(HeaderValue(headers, "Content-Type"), body);
    return 0;
}
