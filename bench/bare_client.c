// The limit a download run is measured against: threads that each take the next address of a list
// and fetch it over a connection of its own with an HTTP/1.0 GET, reading 1 KiB at a time. With an
// output folder, each body is written as it arrives to a file named after the address's last part.
// With --whole, the least a client does that keeps a part from ever showing under a picture's name:
// reads of 64 KiB, and each file written without a name in the folder and linked under its own
// once whole.
//
//   bare_client [--whole] THREADS URL_LIST [OUT_FOLDER]
//
// Prints the number of bodies and their bytes; exits 1 when a response is not 200 or its body is
// not as long as its Content-Length.

#define _GNU_SOURCE  // strcasestr

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

enum { kBlock = 1024, kWholeBlock = 65536, kHeadMax = 8192, kMaxThreads = 256 };

struct Address {
    struct sockaddr_in socket;
    // Room for the 63 characters that the sscanf width allows, plus the terminator.
    char host[64];
    // Both pointers lead into the caller's URL string, which must outlive this struct.
    const char* path;
    const char* name;
};

static char** urls;
static size_t urlCount;
static atomic_size_t nextUrl;
static atomic_ullong bodyBytes;
static atomic_int failed;
static const char* outFolder;
static int keepWhole;

static int ParseAddress(const char* url, struct Address* address) {
    unsigned port = 80;
    const char* host = url + strlen("http://");
    // One converted field is enough: without a port, sscanf returns 1 and the default 80 stays.
    if (strncmp(url, "http://", 7) != 0 || sscanf(host, "%63[^:/]:%u", address->host, &port) < 1) {
        return -1;
    }
    address->path = strchr(host, '/');
    if (address->path == NULL) {
        return -1;
    }
    // The path starts with a slash, so strrchr always finds one: "/forum/a.jpg" gives "a.jpg".
    address->name = strrchr(address->path, '/') + 1;
    memset(&address->socket, 0, sizeof address->socket);
    address->socket.sin_family = AF_INET;
    address->socket.sin_port = htons((unsigned short)port);
    // inet_pton takes numeric IPv4 only, so a host name is refused here and no lookup adds to the
    // time.
    return inet_pton(AF_INET, address->host, &address->socket.sin_addr) == 1 ? 0 : -1;
}

// Loops because write may accept only part of the data; a result of zero counts as failure, so the
// loop cannot spin.
static int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0) {
            return -1;
        }
        data += written;
        size -= (size_t)written;
    }
    return 0;
}

static int SendRequest(int fd, const struct Address* address) {
    char request[4096];
    const int length = snprintf(request, sizeof request, "GET %s HTTP/1.0\r\nHost: %s\r\n\r\n",
                                address->path, address->host);
    // snprintf returns the length the full text needs, so a request that was cut short is refused,
    // not sent.
    return length > 0 && (size_t)length < sizeof request ? WriteAll(fd, request, (size_t)length)
                                                         : -1;
}

// The head is gathered until its blank line; what follows it in the same reads is body.
struct Response {
    char head[kHeadMax + 1];
    size_t headSize;
    int headDone;
    long long contentLength;
    unsigned long long body;
    int status;
    int file;
};

// Returns 0 while the blank line is still to come, -1 when the head is full without one, and
// otherwise the offset in head where the body starts.
static int BeginBody(struct Response* response) {
    response->head[response->headSize] = '\0';
    char* end = strstr(response->head, "\r\n\r\n");
    if (end == NULL) {
        return response->headSize < kHeadMax ? 0 : -1;
    }
    *end = '\0';
    // The head now ends at its blank line, so the header search below cannot match bytes of the
    // body.
    response->headDone = 1;
    sscanf(response->head, "HTTP/%*d.%*d %d", &response->status);
    const char* length = strcasestr(response->head, "\r\nContent-Length:");
    // 17 is the length of the searched text with its leading CR LF. A missing header gives -1,
    // which no body count equals, so the fetch fails.
    response->contentLength = length != NULL ? atoll(length + 17) : -1;
    return (int)(end + 4 - response->head);
}

static int TakeBody(struct Response* response, const char* data, size_t size) {
    response->body += size;
    return response->file >= 0 && size > 0 ? WriteAll(response->file, data, size) : 0;
}

static int Receive(int fd, struct Response* response) {
    char block[kWholeBlock];
    const size_t size = keepWhole ? kWholeBlock : kBlock;
    for (;;) {
        const ssize_t got = read(fd, block, size);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            return response->headDone ? 0 : -1;
        }
        if (response->headDone) {
            if (TakeBody(response, block, (size_t)got) != 0) {
                return -1;
            }
            continue;
        }
        const size_t room = kHeadMax - response->headSize;
        const size_t taken = (size_t)got < room ? (size_t)got : room;
        memcpy(response->head + response->headSize, block, taken);
        const size_t before = response->headSize;
        response->headSize += taken;
        const int bodyStart = BeginBody(response);
        if (bodyStart < 0) {
            return -1;
        }
        if (response->headDone) {
            const size_t inBlock = (size_t)bodyStart - before;
            if (TakeBody(response, block + inBlock, (size_t)got - inBlock) != 0) {
                return -1;
            }
        }
    }
}

static void OutputPath(const struct Address* address, char* path, size_t size) {
    snprintf(path, size, "%s/%s", outFolder, address->name);
}

static int OpenOutput(const struct Address* address) {
    if (outFolder == NULL) {
        return -1;
    }
    if (keepWhole) {
        return open(outFolder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    }
    char path[4096];
    OutputPath(address, path, sizeof path);
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Names a whole unnamed file: the descriptor itself where the kernel allows it, else through /proc.
static int NameOutput(int file, const struct Address* address) {
    char path[4096];
    OutputPath(address, path, sizeof path);
    if (linkat(file, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) {
        return 0;
    }
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", file);
    return linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

static int Fetch(const char* url) {
    struct Address address;
    if (ParseAddress(url, &address) != 0) {
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    struct Response response = {.file = -1};
    int result = -1;
    if (connect(fd, (const struct sockaddr*)&address.socket, sizeof address.socket) == 0 &&
        SendRequest(fd, &address) == 0) {
        response.file = OpenOutput(&address);
        if ((outFolder == NULL || response.file >= 0) && Receive(fd, &response) == 0 &&
            response.status == 200 && (long long)response.body == response.contentLength) {
            result = 0;
        }
    }
    close(fd);
    if (keepWhole && response.file >= 0 && result == 0 &&
        NameOutput(response.file, &address) != 0) {
        result = -1;
    }
    if (response.file >= 0 && close(response.file) != 0) {
        result = -1;
    }
    atomic_fetch_add(&bodyBytes, response.body);
    return result;
}

static void* Work(void* unused) {
    (void)unused;
    for (;;) {
        // Each index goes to one thread only; at the end every worker draws one past the list and
        // stops.
        const size_t index = atomic_fetch_add(&nextUrl, 1);
        if (index >= urlCount) {
            return NULL;
        }
        if (Fetch(urls[index]) != 0) {
            fprintf(stderr, "cannot fetch %s\n", urls[index]);
            atomic_store(&failed, 1);
        }
    }
}

static int ReadUrls(const char* file) {
    FILE* in = fopen(file, "r");
    if (in == NULL) {
        return -1;
    }
    size_t room = 1024;
    urls = malloc(room * sizeof *urls);
    char line[4096];
    while (urls != NULL && fgets(line, sizeof line, in) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0') {
            continue;
        }
        if (urlCount == room) {
            // Doubling keeps copies rare: 1024 entries, then 2048, then 4096.
            room *= 2;
            urls = realloc(urls, room * sizeof *urls);
        }
        if (urls != NULL) {
            urls[urlCount++] = strdup(line);
        }
    }
    fclose(in);
    return urls != NULL ? 0 : -1;
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "--whole") == 0) {
        keepWhole = 1;
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: bare_client [--whole] THREADS URL_LIST [OUT_FOLDER]\n");
        return 2;
    }
    int threads = atoi(argv[1]);
    threads = threads < 1 ? 1 : threads > kMaxThreads ? kMaxThreads : threads;
    outFolder = argc == 4 ? argv[3] : NULL;
    if (ReadUrls(argv[2]) != 0) {
        perror(argv[2]);
        return 2;
    }
    pthread_t workers[kMaxThreads];
    for (int i = 0; i < threads; ++i) {
        if (pthread_create(&workers[i], NULL, Work, NULL) != 0) {
            fprintf(stderr, "cannot start a thread\n");
            return 1;
        }
    }
    for (int i = 0; i < threads; ++i) {
        pthread_join(workers[i], NULL);
    }
    printf("%zu %llu\n", urlCount, (unsigned long long)atomic_load(&bodyBytes));
    return atomic_load(&failed) ? 1 : 0;
}
