#pragma once

#include <filesystem>

// Whether a process waits for a whole-file lock (flock) on file: the system lists such a
// request with "->" before it, beside the file's inode.
bool SomeoneWaitsToLock(const std::filesystem::path& file);
