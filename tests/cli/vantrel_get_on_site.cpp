// vantrel-get pointed at a test's own forum: the first two arguments are the forum's and the
// image host's base URLs, the rest are vantrel-get's.
#include <string>

#include "cli/vantrel_get.h"
#include "site/site_urls.h"

namespace {

std::u16string Widened(const char* ascii) {
    const std::string text(ascii);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return 64;
    }
    OverrideSiteUrlsForTesting(Widened(argv[1]), Widened(argv[2]));
    argv[2] = argv[0];
    return RunVantrelGet(argc - 2, argv + 2);
}
