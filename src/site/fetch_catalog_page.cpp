#include "site/fetch_catalog_page.h"

#include "net/body_text.h"
#include "net/http_client.h"
#include "settings/timeout_setting.h"

CatalogPageText FetchCatalogPage(const std::u16string& url) {
    HttpClient client;
    ApplyTimeoutSetting(client);
    client.Get(url, false, false);
    return {BodyText(client.FindHeader("Content-Type"), client.Body()), client.HeadArrived()};
}
