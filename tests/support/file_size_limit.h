#pragma once

#include <sys/resource.h>

#include <functional>

// A full disk without a mount: body runs in a forked child whose files cannot grow past bytes
// (RLIMIT_FSIZE, the write failing with EFBIG rather than killing the child). Answers what body
// answered, 0 to 125, or -1 when the child could not run or did not end by itself.
int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& body);
