#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Header lines as (name, value) byte pairs in arrival order; the value keeps its leading blank.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Splits the head off a response as it arrives. Each search resumes where the last one stopped,
// so a server that never sends a blank line costs linear time.
class ResponseHeadParser {
public:
    void Reset();
    bool HeadFound() const { return headFound_; }
    // Once body holds "\r\n\r\n": appends the header lines to headers, leaves only what follows
    // the head in body and answers true. Before that, changes nothing and answers false.
    bool ParseHead(std::string& body, HeaderList& headers);
    // The three-digit code of the head's status line ("HTTP/1.1 404 Not Found" gives 404); 0
    // before the head or when the line has none.
    int StatusCode() const { return statusCode_; }

private:
    static void SplitHeaderLines(std::string_view head, HeaderList& headers);
    static int StatusCodeOf(std::string_view head);

    bool headFound_ = false;
    std::size_t searchFrom_ = 0;
    int statusCode_ = 0;
};
