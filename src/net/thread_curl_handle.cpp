#include "net/thread_curl_handle.h"

#include <cstdlib>

namespace {

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Drop(); }

    CURL* Get() {
        if (easy_ == nullptr) {
            easy_ = curl_easy_init();
            if (easy_ == nullptr) {
                std::abort();
            }
        }
        return easy_;
    }
    void Drop() {
        if (easy_ != nullptr) {
            curl_easy_cleanup(easy_);
            easy_ = nullptr;
        }
    }

private:
    CURL* easy_ = nullptr;
};

// before any handle exists and before a second thread can ask for one
const bool kCurlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;

thread_local Handle threadHandle;

}  // namespace

CURL* ThreadCurlHandle() {
    if (!kCurlReady) {
        std::abort();
    }
    return threadHandle.Get();
}

void DropThreadCurlHandle() {
    threadHandle.Drop();
}
