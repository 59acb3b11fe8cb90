#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A response body that grows 1 KiB at a time. Small bodies live in a string; a large one moves to
// a mapping of its own that grows in place (mremap) on huge pages, so no byte is copied twice and
// no page is faulted in twice.
class ReceiveBuffer {
public:
    ReceiveBuffer() = default;
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;
    ~ReceiveBuffer();

    void Append(const char* data, std::size_t size);
    void Assign(std::string bytes);
    void Clear();
    std::size_t Size() const { return mapped_ != nullptr ? size_ : small_.size(); }
    std::string_view View() const;
    // The bytes as a string while they are small, for the head parser, which cuts the head off.
    std::string& Small() { return small_; }

private:
    void MoveToMapping(std::size_t needed);
    void GrowMapping(std::size_t needed);
    void Unmap();
    // Hands the small body's storage to the thread's next buffer.
    void Recycle();

    std::string small_;
    char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
