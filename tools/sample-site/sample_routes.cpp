/*
 * Maps the request paths of the forum site and the image host to handlers on two httplib servers.
 * Forum handlers turn query parameters into content lookups and pass the resulting Page to
 * SendPage; image handlers turn the path into a recipe, fetch the rendered file through the shared
 * ImageCache and send it. Both ways end in Send, which decides on compression and hands the body
 * to httplib. The handlers run on several server threads, so the state they share is limited to
 * the cache, which locks, and the atomic counter in BusyPictures.
 */
#include "sample_routes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <httplib.h>
#include <zlib.h>

#include "image_cache.h"
#include "sample_pages.h"
#include "sample_text.h"

namespace sample_forum {
namespace {

// gzip (15 + 16: a gzip wrapper) or zlib-wrapped deflate (15: a zlib header), as a browser's
// "deflate" means.
std::string Compress(const std::string& bytes, ContentEncoding encoding) {
    z_stream stream{};
    const int windowBits = encoding == ContentEncoding::kGzip ? 15 + 16 : 15;
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can reach with these settings, wrapper
    // included, so the single Z_FINISH call below has room for the whole stream.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; cut it to the bytes written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Whether the request's Accept-Encoding lists the encoding.
bool Accepts(const httplib::Request& req, ContentEncoding encoding) {
    const std::string accepted = req.get_header_value("Accept-Encoding");
    return accepted.find(encoding == ContentEncoding::kGzip ? "gzip" : "deflate") !=
           std::string::npos;
}

// Sends the bytes with a Content-Length, compressed only by this code, and only when the
// client accepts the encoding.
void Send(const httplib::Request& req, httplib::Response& res, int status,
          const std::string& contentType, std::string bytes, ContentEncoding encoding) {
    // A client that does not accept the encoding gets the plain bytes and no Content-Encoding
    // header.
    if (encoding != ContentEncoding::kIdentity && Accepts(req, encoding)) {
        bytes = Compress(bytes, encoding);
        res.set_header("Content-Encoding", encoding == ContentEncoding::kGzip ? "gzip" : "deflate");
    }
    res.status = status;
    // httplib calls the provider after the handler has returned, so the lambda shares ownership of
    // the body to keep it alive until then.
    auto body = std::make_shared<const std::string>(std::move(bytes));
    res.set_content_provider(
        body->size(), contentType,
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, length);
        });
}

void SendPage(const httplib::Request& req, httplib::Response& res, const Page& page,
              int status = 200) {
    Send(req, res, status, page.contentType, page.body, page.encoding);
}

// The fallback stands in only for a missing parameter. Text without a leading number reads as 0,
// "12abc" as 12, and values beyond int are clamped to its nearest end.
int IntParam(const httplib::Request& req, const char* name, int fallback) {
    if (!req.has_param(name)) {
        return fallback;
    }
    const std::string text = req.get_param_value(name);
    // strtol sets errno on overflow but never clears it, so an older ERANGE would be mistaken for
    // this call's.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        return value < 0 ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(value);
}

void SendImage(const httplib::Request& req, httplib::Response& res, ImageCache& cache,
               const std::string& key, const std::optional<ImageRecipe>& recipe) {
    if (!recipe) {
        SendPage(req, res, NotFoundPage(), 404);
        return;
    }
    // Holding the shared pointer keeps the image valid even if another thread's request pushes it
    // out of the cache meanwhile.
    const auto image = cache.Get(key, *recipe);
    Send(req, res, 200, image->contentType, image->bytes, ContentEncoding::kIdentity);
}

void SendBusy(const httplib::Request& req, httplib::Response& res, int retryAfterSeconds) {
    res.set_header("Retry-After", std::to_string(retryAfterSeconds));
    Send(req, res, 429, "image/jpeg", "too many requests", ContentEncoding::kIdentity);
}

}  // namespace

// Claims one busy answer without a lock. A failed exchange reloads now and the loop tries again; a
// successful one leaves now at the value before the decrement, so it is still above 0. With left
// at 2, two calls return true, and later ones see 0 and return false, never taking the count below
// zero.
bool BusyPictures::TakeOne() {
    int now = left.load();
    while (now > 0 && !left.compare_exchange_weak(now, now - 1)) {
    }
    return now > 0;
}

void AddForumRoutes(httplib::Server& server, const std::string& imageUrl) {
    // imageUrl is captured by copy because the handlers outlive this call, and main passes a
    // temporary.
    server.Get("/photo/g", [imageUrl](const httplib::Request& req, httplib::Response& res) {
        const Bar bar = FindBar(FromUtf8(req.get_param_value("kw")));
        SendPage(req, res, AlbumListPage(bar, IntParam(req, "pn", 1), imageUrl));
    });
    server.Get("/photo/g/bw/picture/list", [imageUrl](const httplib::Request& req,
                                                      httplib::Response& res) {
        const Bar bar = FindBar(FromUtf8(req.get_param_value("kw")));
        const Album* album = FindAlbum(bar, req.get_param_value("tid"));
        SendPage(req, res,
                 PictureListPage(album, imageUrl, IntParam(req, "pn", 1), IntParam(req, "rn", 200),
                                 IntParam(req, "ps", 1), IntParam(req, "pe", 200), bar.encoding));
    });
    server.Get("/f/index/forumclass", [](const httplib::Request& req, httplib::Response& res) {
        SendPage(req, res, CategoryPage());
    });
    server.Get("/f/index/forumpark", [](const httplib::Request& req, httplib::Response& res) {
        for (const Category& category : Catalog()) {
            for (const SubCategory& sub : category.subCategories) {
                // A missing ci reads as 0; an id that no subcategory has falls through to the 404
                // below.
                if (sub.id == IntParam(req, "ci", 0)) {
                    SendPage(req, res, BarListPage(category, sub, IntParam(req, "pn", 1)));
                    return;
                }
            }
        }
        SendPage(req, res, NotFoundPage(), 404);
    });
}

// The handlers keep references to cache and busy, so both must outlive the time the server spends
// handling requests.
void AddImageRoutes(httplib::Server& server, ImageCache& cache, BusyPictures& busy) {
    server.Get(R"(/forum/(cover/[0-9]+\.(jpg|png)))",
               [&cache](const httplib::Request& req, httplib::Response& res) {
                   // Covers are cached under the full path and pictures under their bare id. The
                   // path starts with a slash and the id with a digit, so the two kinds of key
                   // cannot collide.
                   SendImage(req, res, cache, req.path, CoverRecipe(req.matches[1].str()));
               });
    server.Get(R"(/forum/(pic|abpic)/item/([0-9]+p[0-9]+)\.jpg)",
               [&cache, &busy](const httplib::Request& req, httplib::Response& res) {
                   // Counted before the id is looked up, so a request for an unknown picture uses
                   // up a busy answer too.
                   if (busy.TakeOne()) {
                       SendBusy(req, res, busy.retryAfterSeconds);
                       return;
                   }
                   // For /forum/pic/item/12p3.jpg the id is "12p3". The abpic path yields the same
                   // id, so both share one cached image.
                   const std::string id = req.matches[2].str();
                   SendImage(req, res, cache, id, PictureRecipe(id));
               });
}

}  // namespace sample_forum
