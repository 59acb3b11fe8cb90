// vantrel-get pointed at a test's own forum: the first two arguments are the forum's and the
// image host's base URLs, given to it as --forum and --images; the rest are vantrel-get's.
#include <vector>

#include "cli/vantrel_get.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        return 64;
    }
    std::vector<const char*> arguments = {argv[0], "--forum", argv[1], "--images", argv[2]};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    return RunVantrelGet(static_cast<int>(arguments.size()), arguments.data());
}
