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

private:
    static void SplitHeaderLines(std::string_view head, HeaderList& headers);

    bool headFound_ = false;
    std::size_t searchFrom_ = 0;
};
