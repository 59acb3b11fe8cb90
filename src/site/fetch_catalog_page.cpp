/*
 * Turns one GET into text, handing BodyText the Content-Type header; a failed fetch gives no text,
 * even if part of a body came.
 */
#include "site/fetch_catalog_page.h"

#include "net/body_text.h"
#include "net/web_client.h"
#include "settings/timeout_setting.h"
#include "site/whole_page.h"

CatalogPageText FetchCatalogPage(const std::u16string& url) {
    WebClient client;
    ApplyTimeoutSetting(client);
    if (!GetWholePage(client, url)) {
        return {{}, client.HeadArrived()};
    }
    return {BodyText(client.FindHeader("Content-Type"), client.Body()), true};
}
