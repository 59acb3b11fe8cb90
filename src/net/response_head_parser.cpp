#include "net/response_head_parser.h"

#include <string_view>

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// room for a server's usual head at once, instead of growing the list line by line
constexpr std::size_t kUsualHeaderCount = 12;

}  // namespace

void ResponseHeadParser::Reset() {
    headFound_ = false;
    searchFrom_ = 0;
    statusCode_ = 0;
}

bool ResponseHeadParser::ParseHead(std::string& body, HeaderList& headers) {
    if (headFound_) {
        return true;
    }
    const std::size_t end = body.find(kHeadEnd, searchFrom_);
    if (end == std::string::npos) {
        // the blank line may start in the last three bytes and end in the next read
        searchFrom_ = body.size() < kHeadEnd.size() ? 0 : body.size() - (kHeadEnd.size() - 1);
        return false;
    }
    statusCode_ = StatusCodeOf(std::string_view(body).substr(0, end));
    SplitHeaderLines(std::string_view(body).substr(0, end), headers);
    body.erase(0, end + kHeadEnd.size());
    headFound_ = true;
    return true;
}

int ResponseHeadParser::StatusCodeOf(std::string_view head) {
    const std::string_view line = head.substr(0, head.find(kLineEnd));
    if (!line.starts_with("HTTP/")) {
        return 0;
    }
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.size() < blank + 4) {
        return 0;
    }
    const std::string_view digits = line.substr(blank + 1, 3);
    const bool ended = line.size() == blank + 4 || line[blank + 4] == ' ';
    int code = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return 0;
        }
        code = code * 10 + (digit - '0');
    }
    return ended ? code : 0;
}

// Skips the first line, which is the status line; a head with nothing else adds no headers.
void ResponseHeadParser::SplitHeaderLines(std::string_view head, HeaderList& headers) {
    std::size_t lineStart = head.find(kLineEnd);
    if (lineStart == std::string_view::npos) {
        return;
    }
    lineStart += kLineEnd.size();
    headers.reserve(headers.size() + kUsualHeaderCount);
    while (true) {
        const std::size_t lineEnd = head.find(kLineEnd, lineStart);
        const std::string_view line =
            head.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                     : lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            headers.emplace_back(std::string(line.substr(0, colon)),
                                 std::string(line.substr(colon + 1)));
        }
        // The last line has no line end of its own, as the head was cut just before it.
        if (lineEnd == std::string_view::npos) {
            return;
        }
        lineStart = lineEnd + kLineEnd.size();
    }
}
