/*
 * Looks up the file's inode number and scans the kernel's lock table for a blocked flock request
 * on it.
 */
#include "support/lock_waiters.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

bool SomeoneWaitsToLock(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        return false;
    }
    // The colon and the space enclose the whole number, so inode 12 matches neither 112 nor 123.
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) {
            return true;
        }
    }
    return false;
}
