/*
 * Feeds ResponseHeadParser responses cut at many places, the way reads would deliver them. The
 * caller appends new bytes to body and calls ParseHead again; once the blank line is there, the
 * head moves into the header list and body keeps the rest.
 */
#include "net/response_head_parser.h"

#include <gtest/gtest.h>

namespace {

// Holds a line without a colon, an empty value, a value with a colon, and a second blank line
// inside the body that must not be taken for another end of the head.
const std::string kResponse =
    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nno colon here\r\nX-Empty:\r\n"
    "Set-Cookie: a=b:c\r\n\r\nbody\r\n\r\nrest";
const HeaderList kHeaders = {
    {"Content-Type", " text/html"}, {"X-Empty", ""}, {"Set-Cookie", " a=b:c"}};
const std::string kBody = "body\r\n\r\nrest";

// Feeds the response in pieces of the given size, as reads would deliver it.
void FeedInPieces(std::size_t pieceSize, std::string& body, HeaderList& headers) {
    ResponseHeadParser parser;
    for (std::size_t at = 0; at < kResponse.size(); at += pieceSize) {
        body += kResponse.substr(at, pieceSize);
        // The first blank line starts at offset 84, so the head is complete once 88 bytes are in.
        // With pieces of 10, that happens at offset 80, and later calls must keep answering true.
        const bool complete = at + pieceSize >= kResponse.find("\r\n\r\n") + 4;
        ASSERT_EQ(parser.ParseHead(body, headers), complete) << pieceSize << " at " << at;
    }
}

}  // namespace

TEST(ResponseHeadParser, SplitsTheHeadWhateverThePieceSize) {
    for (std::size_t size = 1; size <= kResponse.size(); ++size) {
        std::string body;
        HeaderList headers;
        FeedInPieces(size, body, headers);
        EXPECT_EQ(headers, kHeaders) << size;
        EXPECT_EQ(body, kBody) << size;
    }
}

TEST(ResponseHeadParser, SplitsAtEveryOffsetOfTwoReads) {
    for (std::size_t cut = 0; cut <= kResponse.size(); ++cut) {
        ResponseHeadParser parser;
        std::string body = kResponse.substr(0, cut);
        HeaderList headers;
        // The answer depends on the cut, so it is not checked; the call is made for the state it
        // leaves in the parser.
        parser.ParseHead(body, headers);
        body += kResponse.substr(cut);
        EXPECT_TRUE(parser.ParseHead(body, headers)) << cut;
        EXPECT_EQ(headers, kHeaders) << cut;
        EXPECT_EQ(body, kBody) << cut;
    }
}

TEST(ResponseHeadParser, HeadLinesWithAndWithoutColons) {
    const struct {
        const char* label;
        std::string response;
        HeaderList headers;
        std::string body;
    } cases[] = {
        {"status line only", "HTTP/1.0 200 OK\r\n\r\nx", {}, "x"},
        {"empty head", "\r\n\r\nx", {}, "x"},
        {"line without colon skipped",
         "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nbroken line\r\n\r\n",
         {{"Content-Type", " text/html"}},
         ""},
        {"value keeps later colons and blanks",
         "S\r\nLocation:  http://h:8/x \r\n\r\n",
         {{"Location", "  http://h:8/x "}},
         ""},
        {"empty name", "S\r\n: v\r\n\r\n", {{"", " v"}}, ""},
    };
    for (const auto& c : cases) {
        ResponseHeadParser parser;
        std::string body = c.response;
        HeaderList headers;
        EXPECT_TRUE(parser.ParseHead(body, headers)) << c.label;
        EXPECT_EQ(headers, c.headers) << c.label;
        EXPECT_EQ(body, c.body) << c.label;
    }
}

TEST(ResponseHeadParser, WithoutBlankLineNothingChanges) {
    ResponseHeadParser parser;
    std::string body = "HTTP/1.0 200 OK\r\nA: b\r\n";
    HeaderList headers;
    EXPECT_FALSE(parser.ParseHead(body, headers));
    // The bytes must stay as they were, because the next read is appended to them.
    EXPECT_EQ(body, "HTTP/1.0 200 OK\r\nA: b\r\n");
    EXPECT_TRUE(headers.empty());
    EXPECT_FALSE(parser.HeadFound());
}
