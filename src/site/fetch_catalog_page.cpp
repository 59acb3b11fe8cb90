#include "site/fetch_catalog_page.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "net/body_text.h"
#include "net/http_client.h"
#include "settings/settings.h"

namespace {

int TimeoutMilliseconds() {
    // computed wide so that a huge stored time-out cannot overflow
    const std::int64_t ms = std::int64_t{GetSettings().timeoutSeconds()} * 1000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

std::u16string FetchCatalogPage(const std::u16string& url) {
    HttpClient client;
    const int timeoutMs = TimeoutMilliseconds();
    client.Socket().SetConnectTimeout(timeoutMs);
    client.Socket().SetReadTimeout(timeoutMs);
    client.Socket().SetWriteTimeout(timeoutMs);
    client.Get(url, false, false);
    return BodyText(client.FindHeader("Content-Type"), client.Body());
}
