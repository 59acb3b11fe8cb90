/*
 * A page counts only when Get returns 0 and Failure, asked afterwards, reports nothing.
 */
#include "site/whole_page.h"

#include "net/web_client.h"

bool GetWholePage(WebClient& client, const std::u16string& url) {
    return client.Get(url, false, false) == 0 && !client.Failure().Failed();
}
