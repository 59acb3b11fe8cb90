#include "net/response_head_parser.h"

#include <string_view>

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void ResponseHeadParser::Reset() {
    headFound_ = false;
    searchFrom_ = 0;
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
    SplitHeaderLines(body.substr(0, end), headers);
    body.erase(0, end + kHeadEnd.size());
    headFound_ = true;
    return true;
}

void ResponseHeadParser::SplitHeaderLines(const std::string& head, HeaderList& headers) {
    std::size_t lineStart = head.find(kLineEnd);
    if (lineStart == std::string::npos) {
        return;
    }
    lineStart += kLineEnd.size();
    while (true) {
        const std::size_t lineEnd = head.find(kLineEnd, lineStart);
        const std::string_view line = std::string_view(head).substr(
            lineStart, lineEnd == std::string::npos ? std::string_view::npos : lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            headers.emplace_back(std::string(line.substr(0, colon)),
                                 std::string(line.substr(colon + 1)));
        }
        if (lineEnd == std::string::npos) {
            return;
        }
        lineStart = lineEnd + kLineEnd.size();
    }
}
