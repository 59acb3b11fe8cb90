#include <iconv.h>

namespace {

// glibc loads and unloads its GBK converter under locks that ThreadSanitizer does not see, so a
// converter closed on one worker while another opens one reads as a race. One converter kept
// open for the whole run keeps the module loaded.
struct GbkConverterPin {
    GbkConverterPin() : converter(iconv_open("UTF-16LE", "GBK")) {}
    ~GbkConverterPin() {
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(converter);
        }
    }
    iconv_t converter;
};

const GbkConverterPin pin;

}  // namespace
