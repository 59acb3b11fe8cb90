#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Permission checks mean nothing to root, who may read and write anything. RunAsNormalUser runs
// body as an ordinary user: in this process when it is not root, else in a forked child that
// first hands the owned paths (recursively) to the "nobody" user and drops to its ids.
struct NormalUserRun {
    bool ran = false;        // false: no way to become an ordinary user; whyNot says why
    bool succeeded = false;  // what body answered
    std::string whyNot;
};

NormalUserRun RunAsNormalUser(const std::vector<std::filesystem::path>& owned,
                              const std::function<bool()>& body);
