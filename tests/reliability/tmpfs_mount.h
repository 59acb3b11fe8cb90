#pragma once

#include <string>

// A small tmpfs mounted over a folder for the life of the object: a disk that fills up. Mounting
// needs the right to mount (root, or a container that grants it).
class TmpfsMount {
public:
    TmpfsMount(const std::string& folder, const std::string& size);
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    ~TmpfsMount();

    bool Mounted() const { return mounted_; }
    // Why mounting failed.
    const std::string& Error() const { return error_; }
    // Writes a file into the folder until the disk is full.
    void Fill() const;

private:
    std::string folder_;
    bool mounted_ = false;
    std::string error_;
};
