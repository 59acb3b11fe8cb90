#include "net/network_options.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& OptionsLock() {
    static std::mutex lock;
    return lock;
}

NetworkOptions& OptionsInForce() {
    static NetworkOptions options;
    return options;
}

}  // namespace

NetworkOptions CurrentNetworkOptions() {
    const std::lock_guard<std::mutex> hold(OptionsLock());
    return OptionsInForce();
}

void SetNetworkOptions(NetworkOptions options) {
    const std::lock_guard<std::mutex> hold(OptionsLock());
    OptionsInForce() = std::move(options);
}
