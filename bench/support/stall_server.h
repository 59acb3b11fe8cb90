#pragma once

#include <string>

// A listener on 127.0.0.1 that never accepts: connections to it open (the system completes them
// into its backlog) and then wait for an answer that never comes, so a download worker stays busy
// on one until the listener closes, which resets them all.
class StallServer {
public:
    StallServer();
    StallServer(const StallServer&) = delete;
    StallServer& operator=(const StallServer&) = delete;
    ~StallServer();

    std::string BaseUrl() const;
    // Resets every waiting connection.
    void Close();

private:
    int fd_ = -1;
    int port_ = 0;
};
