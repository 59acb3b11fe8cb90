#include "cli/unreachable_site.h"

#include "cli/cli_text.h"
#include "cli/console.h"
#include "cli/failure_words.h"
#include "cli/terminal_text.h"
#include "site/site_urls.h"

void ReportUnreachableSite(const Console& console, const FailureReason& why) {
    console.Err("vantrel-get: " +
                Say(console.Language(), {"无法连接站点 %1", "the site cannot be reached at %1"},
                    {ToUtf8(ForumUrl())}) +
                "\n");
    const std::string words = FailureWords(why, console.Language());
    if (!words.empty()) {
        console.Err("vantrel-get: " + words + "\n");
    }
}
