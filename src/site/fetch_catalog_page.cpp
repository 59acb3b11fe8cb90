#include "site/fetch_catalog_page.h"

#include "net/body_text.h"
#include "net/web_client.h"
#include "settings/timeout_setting.h"

CatalogPageText FetchCatalogPage(const std::u16string& url) {
    WebClient client;
    ApplyTimeoutSetting(client);
    client.Get(url, false, false);
    return {BodyText(client.FindHeader("Content-Type"), client.Body()), client.HeadArrived()};
}
