// An address as the client parses it: what it answers is consistent and parses again the same.
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "net/http_address.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Folds ASCII letters only and leaves other characters alone, to match the host part expected from
// Origin().
std::u16string Lowered(std::u16string text) {
    for (char16_t& c : text) {
        c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string url = fuzz_input::Utf8Text(fuzz_input::Bytes(data, size));
    const std::optional<HttpAddress> address = HttpAddress::Parse(url);
    // A refused address is an acceptable outcome; the checks below apply only to what was parsed.
    if (!address) {
        return 0;
    }
    Check(!address->hostLine.empty());
    Check(address->hostLine.find(u'/') == std::u16string::npos);
    Check(!address->path.empty() && address->path.front() == u'/');
    Check(address->path.find(u' ') == std::u16string::npos);
    Check(address->port >= 0 && address->port <= 65535);
    Check(address->host.size() <= address->hostLine.size());
    // Origin always carries the port, so a host of Example.COM on port 80 must give
    // example.com:80. Utf8Text merely widens the digits here.
    Check(address->Origin() ==
          Lowered(address->host) + u":" + fuzz_input::Utf8Text(std::to_string(address->port)));

    // The port is not added separately, so the second parse has to recover the same host and port
    // from hostLine alone.
    const std::optional<HttpAddress> again =
        HttpAddress::Parse(u"http://" + address->hostLine + address->path);
    Check(again && again->hostLine == address->hostLine && again->host == address->host &&
          again->port == address->port && again->path == address->path);
    return 0;
}
