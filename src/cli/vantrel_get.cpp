#include "cli/vantrel_get.h"

#include <vector>

#include <unistd.h>

#include "cli/album_table.h"
#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "cli/console.h"
#include "cli/download_command.h"
#include "cli/exit_status.h"
#include "cli/store_report.h"
#include "cli/terminal_text.h"
#include "cli/unreachable_site.h"
#include "cli/window_settings.h"
#include "net/network_options.h"
#include "net/web_client.h"
#include "site/album_page.h"
#include "site/bar_name.h"
#include "site/site_urls.h"

namespace {

int ListAlbums(const CliOptions& options, const Console& console) {
    {
        UserStore user = OpenWindowStore(StoreLock::Waiting::kNo);
        // a list only reads the options, which the Vantrel holding the queue does not hinder
        if (user.opened.fault == StoreFault::kHeldByOther) {
            user.opened = VantrelStore::Open(user.path);
        }
        if (!user.opened.movedAside.empty()) {
            StoreReport(console, false, user.path).MovedAside(user.opened.movedAside);
        }
        const StoreOptions stored =
            user.opened.store != nullptr ? user.opened.store->LoadOptions() : StoreOptions{};
        SetNetworkOptions(WithRunOverrides(stored, options.overrides).network);
    }
    WebClient client;
    ApplySiteTimeouts(client);
    std::vector<AlbumRecord> page;
    AlbumTotals totals;
    if (!ReadAlbumPage(client, options.page, SearchBarName(options.barName), page, totals)) {
        ReportUnreachableSite(console, client.Failure());
        return kExitUnreachable;
    }
    if (BarHasNoAlbums(page, totals)) {
        console.Err("vantrel-get: " + Say(console.Language(), kNoAlbumsText) + "\n");
        return kExitNoAlbums;
    }
    console.Out(AlbumTable(ShownAlbums(page), totals, console.Language()));
    return kExitAllDone;
}

}  // namespace

int RunVantrelGet(int argc, const char* const* argv) {
    const Console console(STDOUT_FILENO, STDERR_FILENO, UiLanguageOfEnvironment());
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv, console.Language());
    console.Out(parsed.out);
    console.Err(parsed.err);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    const CliOptions& options = *parsed.options;
    LoadWindowSettings();
    ApplyRunOverrides(options.overrides);
    switch (options.command) {
        case CliCommand::kList:
            return ListAlbums(options, console);
        case CliCommand::kFirst:
        case CliCommand::kPage:
        case CliCommand::kResume:
        case CliCommand::kRetryFailed:
            return RunDownloads(options, console);
    }
    return kExitUsage;
}
