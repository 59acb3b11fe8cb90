#pragma once

#include <string>

#include <sys/types.h>

#include "support/temp_folder.h"

// A real proxy server from the system's packages, on a loopback port of its own for one test:
// the constructor writes its configuration, starts it and waits until it listens; the
// destructor stops and reaps it.
class ProxyProcess {
public:
    enum class Kind {
        Http,           // an HTTP proxy (CONNECT for HTTPS)
        HttpWithLogin,  // the same, answering 407 to a client without credentials
        Socks5,
    };

    explicit ProxyProcess(Kind kind);
    ProxyProcess(const ProxyProcess&) = delete;
    ProxyProcess& operator=(const ProxyProcess&) = delete;
    ~ProxyProcess();

    bool Started() const { return pid_ > 0 && listening_; }
    const std::string& Error() const { return error_; }
    // "http://127.0.0.1:<port>" or "socks5://127.0.0.1:<port>"
    std::string Url() const;

private:
    bool Spawn(const char* const argv[]);
    void Stop();

    Kind kind_;
    TempFolder folder_{"vantrel-proxy"};
    int port_ = 0;
    pid_t pid_ = -1;
    bool listening_ = false;
    std::string error_;
};
