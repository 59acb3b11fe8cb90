#pragma once

#include <utility>

#include "net/network_options.h"

// The network options a test needs, in force for its scope; the earlier ones come back after.
class NetworkOptionsScope {
public:
    explicit NetworkOptionsScope(NetworkOptions options) : before_(CurrentNetworkOptions()) {
        SetNetworkOptions(std::move(options));
    }
    NetworkOptionsScope(const NetworkOptionsScope&) = delete;
    NetworkOptionsScope& operator=(const NetworkOptionsScope&) = delete;
    ~NetworkOptionsScope() { SetNetworkOptions(before_); }

private:
    NetworkOptions before_;
};
