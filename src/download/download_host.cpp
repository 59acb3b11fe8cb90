#include "download/download_host.h"

#include <chrono>

bool DownloadHost::AwaitHeldHost(std::u16string_view host) const {
    if (policy == nullptr) {
        return true;
    }
    const auto stopOrPause = [this] { return StopRequested() || control.IsPauseRequested(); };
    // a hold may be lengthened while it is waited out: look again when it ends
    for (;;) {
        const auto until = policy->Limiter().HeldUntil(host);
        const auto now = std::chrono::steady_clock::now();
        if (until <= now) {
            return true;
        }
        if (!control.SleepFor(until - now, stopOrPause)) {
            return false;
        }
    }
}
