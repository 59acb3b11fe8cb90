#include "cli/interrupts.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    if (interrupted.exchange(true)) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

}  // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // no SA_RESTART needed: every wait of the program polls and retries on EINTR
    sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() {
    return interrupted.load(std::memory_order_relaxed);
}
