#include "tasks/current_thread_id.h"

#include <pthread.h>
#include <unistd.h>

namespace {

// a thread keeps its identifier for life, so it is asked of the kernel once; 0 until then
thread_local std::uint32_t cachedId = 0;

// the one thread of a forked child is a new thread to the kernel
void ForgetInChild() {
    cachedId = 0;
}

}  // namespace

std::uint32_t CurrentThreadId() {
    if (cachedId == 0) {
        [[maybe_unused]] static const bool registered =
            pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
        cachedId = static_cast<std::uint32_t>(gettid());
    }
    return cachedId;
}
