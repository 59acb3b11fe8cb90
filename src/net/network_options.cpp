#include "net/network_options.h"

#include <mutex>
#include <utility>
#include <variant>

#include "net/typed_address.h"

namespace {

std::mutex& OptionsLock() {
    static std::mutex lock;
    return lock;
}

NetworkOptions& OptionsInForce() {
    static NetworkOptions options;
    return options;
}

template <typename Parse>
std::u16string Kept(const std::u16string& text, Parse parse) {
    const auto parsed = parse(text);
    const TypedAddress* address = std::get_if<TypedAddress>(&parsed);
    return address != nullptr ? address->Text() : std::u16string();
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

NetworkOptions WithValidAddresses(NetworkOptions options) {
    options.forumUrl = Kept(options.forumUrl, TypedAddress::ParseSite);
    options.imageUrl = Kept(options.imageUrl, TypedAddress::ParseSite);
    const std::u16string proxy = Kept(
        std::u16string(options.proxyUrl.begin(), options.proxyUrl.end()), TypedAddress::ParseProxy);
    options.proxyUrl = std::string(proxy.begin(), proxy.end());
    if (!options.caCertFile.empty() && options.caCertFile.front() != '/') {
        options.caCertFile.clear();
    }
    return options;
}
