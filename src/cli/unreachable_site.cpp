#include "cli/unreachable_site.h"

#include "cli/console.h"
#include "cli/failure_words.h"
#include "cli/terminal_text.h"
#include "site/site_urls.h"

void ReportUnreachableSite(const Console& console, const FailureReason& why) {
    console.Err(u"vantrel-get: the site cannot be reached at " + ForumUrl() + u"\n");
    const std::string words = FailureWords(why);
    if (!words.empty()) {
        console.Err(u"vantrel-get: " + FromUtf8(words) + u"\n");
    }
}
