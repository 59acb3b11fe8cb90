/*
 * Builds the requests and replies that the client tests compare and send, and supplies a status
 * object that records progress and can ask for a stop.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/download_status.h"

// The fixed request lines, typed out here on their own so that a slip in the client shows.
inline const std::string kFixedRequestLines =
    "Accept: image/gif, image/jpeg, image/pjpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/x-ms-application, application/x-ms-xbap, application/vnd.ms-xpsdocument, "
    "application/xaml+xml, */*\r\n"
    "Accept-Language: zh-cn\r\n"
    "User-Agent: Corvane/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR "
    "1.1.4322; .NET CLR 3.0.4506.2152; .NET CLR 3.5.30729; LEN2; .NET CLR 2.0.50727; .NET4.0C; "
    ".NET4.0E)\r\n"
    "Accept-Encoding: gzip, deflate\r\n";

// Host has no blank after its colon. Each extra line must bring its own CR LF, since only the
// closing blank line is added here.
inline std::string ExpectedRequest(const std::string& path, const std::string& host,
                                   const std::string& extraLines = "") {
    return "GET " + path + " HTTP/1.0\r\n" + kFixedRequestLines + "Host:" + host + "\r\n" +
           extraLines + "\r\n";
}

// Widens byte by byte without decoding, so it is right for ASCII only.
inline std::u16string Text(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Announces no Content-Length unless extraHeaders does, and those lines must end in CR LF.
inline std::string Ok(const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.0 200 OK\r\n" + extraHeaders + "\r\n" + body;
}

// Records progress calls; asks to stop once it has seen stopAfter calls (never when negative).
class RecordingStatus : public IDownloadStatus {
public:
    explicit RecordingStatus(int stopAfter = -1) : stopAfter_(stopAfter) {}
    void ReportProgress(std::int32_t announced, std::int32_t received) override {
        calls.emplace_back(announced, received);
    }
    // With stopAfter 1 this turns true after the first report; with 0 it is true at once.
    bool ShouldStop() override {
        return stopAfter_ >= 0 && static_cast<int>(calls.size()) >= stopAfter_;
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> calls;

private:
    int stopAfter_;
};
