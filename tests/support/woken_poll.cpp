/*
 * Polls a descriptor together with a wake descriptor, which wins when both are ready.
 */
#include "support/woken_poll.h"

#include <cerrno>

#include <poll.h>

bool PollUnlessWoken(int fd, short events, int wakeFd, const std::atomic<bool>& stopping,
                     int timeoutMs) {
    pollfd entries[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    while (!stopping) {
        const int ready = poll(entries, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            // The retry starts with the full time-out again.
            continue;
        }
        return ready > 0 && entries[1].revents == 0;
    }
    return false;
}
