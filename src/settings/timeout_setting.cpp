#include "settings/timeout_setting.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "net/web_client.h"
#include "settings/settings.h"

void ApplyTimeoutSetting(WebClient& client) {
    // computed wide so that a huge stored time-out cannot overflow
    const std::int64_t ms = std::int64_t{GetSettings().timeoutSeconds()} * 1000;
    client.SetTimeouts(static_cast<int>(std::clamp<std::int64_t>(
        ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}
