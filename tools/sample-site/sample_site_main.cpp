// vantrel-sample-site: the bundled sample forum, a forum site and an image host on loopback.
// What it serves: README.md beside this file.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <pthread.h>

#include <httplib.h>

#include "image_cache.h"
#include "sample_routes.h"
#include "sample_tls.h"

namespace {

constexpr const char* kHost = "127.0.0.1";
// 128 MiB. The cache drops its oldest images beyond this but keeps the newest one, however large.
constexpr std::size_t kImageCacheBytes = std::size_t{128} << 20;
// Per server: the forum and the image host each get a pool of this size.
constexpr int kServerThreads = 8;

// The defaults quoted in this text are written out by hand and have to be kept in step with
// Options.
constexpr const char* kUsage =
    "usage: vantrel-sample-site [--forum-port P] [--image-port Q] [--tls [--cert FILE --key "
    "FILE]]\n"
    "                           [--busy-pictures N [--retry-after S]]\n"
    "       vantrel-sample-site --help\n"
    "\n"
    "Serves the bundled sample forum on 127.0.0.1: its pages (album lists, picture lists,\n"
    "catalogue) on port P, default 8080, and its covers and pictures on port Q, default\n"
    "8081; 0 takes any free port. Prints \"forum <base URL>\" and \"images <base URL>\" once\n"
    "both listen, and stops on Ctrl-C (SIGINT) or SIGTERM.\n"
    "\n"
    "--tls serves both over HTTPS instead, with a certificate for 127.0.0.1 made at start by\n"
    "an authority made with it: the authority's certificate is written to a file, printed as\n"
    "\"authority <file>\", for a client to trust (Vantrel's --cacert), and removed at the\n"
    "stop. --cert and --key name a certificate and its key to serve instead.\n"
    "\n"
    "--busy-pictures N makes the image host answer the first N picture requests with 429 Too\n"
    "Many Requests, a Retry-After of S seconds (default 1) and an image/jpeg body, as a site\n"
    "that limits its rate does; a client should wait and ask again.\n"
    "\n"
    "A default build of Vantrel looks at ports 8080 and 8081; on other ports, configure\n"
    "it with -DVANTREL_FORUM_URL=http://127.0.0.1:P -DVANTREL_IMAGE_URL=http://127.0.0.1:Q.\n";

// The values that hold when an option is absent; with busyPictures at 0 no picture request is
// answered 429.
struct Options {
    int forumPort = 8080;
    int imagePort = 8081;
    bool help = false;
    sample_forum::TlsChoice tls;
    int busyPictures = 0;
    int retryAfterSeconds = 1;
};

// --tls, or --cert/--key and the file after it; false when argv[i] is none of them.
bool ParseTlsOption(int argc, char** argv, int& i, sample_forum::TlsChoice& tls) {
    if (std::strcmp(argv[i], "--tls") == 0) {
        tls.tls = true;
        return true;
    }
    std::string* file = std::strcmp(argv[i], "--cert") == 0  ? &tls.certificateFile
                        : std::strcmp(argv[i], "--key") == 0 ? &tls.keyFile
                                                             : nullptr;
    // A --cert or --key at the end of the line has no file after it. It returns false like an
    // unknown option, and ParseOptions then finds no number option of that name and rejects the
    // command line.
    if (file == nullptr || i + 1 == argc) {
        return false;
    }
    *file = argv[++i];
    return true;
}

// A port, a count or seconds: 0 to 65535.
bool ParseNumber(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // Parsing goes on after --help, so a bad option later in the line still ends in the
            // usage error.
            options.help = true;
            continue;
        }
        if (ParseTlsOption(argc, argv, i, options.tls)) {
            continue;
        }
        int* number = std::strcmp(argv[i], "--forum-port") == 0      ? &options.forumPort
                      : std::strcmp(argv[i], "--image-port") == 0    ? &options.imagePort
                      : std::strcmp(argv[i], "--busy-pictures") == 0 ? &options.busyPictures
                      : std::strcmp(argv[i], "--retry-after") == 0   ? &options.retryAfterSeconds
                                                                     : nullptr;
        // The test for a following argument must come before ++i, which would otherwise step past
        // the last one.
        if (number == nullptr || i + 1 == argc || !ParseNumber(argv[++i], *number)) {
            return false;
        }
    }
    // a given certificate needs its key, and either needs --tls
    const sample_forum::TlsChoice& tls = options.tls;
    // Both files or neither, and files only with --tls: "--tls" alone passes, "--tls --cert a"
    // fails for want of a key, and "--cert a --key b" fails for want of --tls.
    return tls.certificateFile.empty() == tls.keyFile.empty() &&
           (tls.tls || tls.certificateFile.empty());
}

// The bound port, or -1.
int Bind(httplib::Server& server, int port) {
    // The server calls this when it starts to listen and owns the pool it returns, so it has to be
    // set before then.
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    if (port == 0) {
        // The system picks the port, and the return value is the only place to learn which.
        return server.bind_to_any_port(kHost);
    }
    return server.bind_to_port(kHost, port) ? port : -1;
}

std::string BaseUrl(const std::string& scheme, int port) {
    return scheme + "://" + kHost + ":" + std::to_string(port);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Block the stop signals in every thread; main takes them with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so this must come before any are
    // created. It also precedes ServerMaker: a Ctrl-C during start-up stays pending until sigwait,
    // and main then returns normally, letting the destructor remove the authority file.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed would otherwise end the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    // One maker serves both servers, so they present the same certificate and a client needs to
    // trust a single authority.
    const sample_forum::ServerMaker maker(options.tls);
    std::unique_ptr<httplib::Server> imageServer = maker.Make();
    std::unique_ptr<httplib::Server> forumServer = maker.Make();
    if (imageServer == nullptr || forumServer == nullptr) {
        std::fprintf(stderr, "vantrel-sample-site: the certificate or its key cannot be used\n");
        return 1;
    }
    httplib::Server& images = *imageServer;
    httplib::Server& forum = *forumServer;
    sample_forum::ImageCache cache(kImageCacheBytes);
    // The image host is bound first because the forum's pages carry its URL, and with port 0 the
    // number is known only after binding. If this fails the forum is not bound, and the message
    // below names the image port.
    const int imagePort = Bind(images, options.imagePort);
    const int forumPort = imagePort < 0 ? -1 : Bind(forum, options.forumPort);
    if (imagePort < 0 || forumPort < 0) {
        std::fprintf(stderr, "vantrel-sample-site: cannot listen on %s port %d\n", kHost,
                     imagePort < 0 ? options.imagePort : options.forumPort);
        return 1;
    }
    sample_forum::BusyPictures busy;
    // Set before the threads start, so the first picture request already finds the full count.
    busy.left = options.busyPictures;
    busy.retryAfterSeconds = options.retryAfterSeconds;
    sample_forum::AddImageRoutes(images, cache, busy);
    sample_forum::AddForumRoutes(forum, BaseUrl(maker.Scheme(), imagePort));
    std::thread imageThread([&images] { images.listen_after_bind(); });
    std::thread forumThread([&forum] { forum.listen_after_bind(); });

    // Prints the ports actually bound, which differ from the options when those were 0.
    std::printf("forum %s\nimages %s\n", BaseUrl(maker.Scheme(), forumPort).c_str(),
                BaseUrl(maker.Scheme(), imagePort).c_str());
    if (!maker.AuthorityFile().empty()) {
        std::printf("authority %s\n", maker.AuthorityFile().c_str());
    }
    // Output to a pipe is buffered, and main now blocks until a signal, so without the flush a
    // program waiting for these lines would not see them.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    // stop makes listen_after_bind return in each thread. Both joins must finish before main
    // returns, since the handlers use the cache, the counter and the servers, all locals here.
    forum.stop();
    images.stop();
    forumThread.join();
    imageThread.join();
    return 0;
}
