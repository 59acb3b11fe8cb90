#include "net/receive_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>

namespace {

constexpr std::size_t kMapFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// the storage of the last small body this thread received, reused by its next one
thread_local std::string spare;

std::size_t RoundUp(std::size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

ReceiveBuffer::~ReceiveBuffer() {
    Unmap();
    Recycle();
}

void ReceiveBuffer::Recycle() {
    if (small_.capacity() > spare.capacity() && small_.capacity() <= kMapFrom) {
        small_.clear();
        spare.swap(small_);
    }
}

void ReceiveBuffer::Append(const char* data, std::size_t size) {
    if (mapped_ == nullptr && small_.size() + size <= kMapFrom) {
        if (small_.empty() && spare.capacity() > small_.capacity()) {
            small_.swap(spare);
        }
        small_.append(data, size);
        return;
    }
    if (mapped_ == nullptr) {
        MoveToMapping(small_.size() + size);
    } else if (size_ + size > capacity_) {
        GrowMapping(size_ + size);
    }
    std::memcpy(mapped_ + size_, data, size);
    size_ += size;
}

void ReceiveBuffer::Assign(std::string bytes) {
    Unmap();
    small_ = std::move(bytes);
}

void ReceiveBuffer::Clear() {
    Unmap();
    small_.clear();
}

std::string_view ReceiveBuffer::View() const {
    return mapped_ != nullptr ? std::string_view(mapped_, size_) : std::string_view(small_);
}

void ReceiveBuffer::MoveToMapping(std::size_t needed) {
    capacity_ = RoundUp(2 * needed);
    void* region =
        mmap(nullptr, capacity_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
        std::abort();
    }
    madvise(region, capacity_, MADV_HUGEPAGE);
    mapped_ = static_cast<char*>(region);
    std::memcpy(mapped_, small_.data(), small_.size());
    size_ = small_.size();
    small_ = std::string();
}

void ReceiveBuffer::GrowMapping(std::size_t needed) {
    const std::size_t capacity = RoundUp(2 * needed);
    void* region = mremap(mapped_, capacity_, capacity, MREMAP_MAYMOVE);
    if (region == MAP_FAILED) {
        std::abort();
    }
    madvise(region, capacity, MADV_HUGEPAGE);
    mapped_ = static_cast<char*>(region);
    capacity_ = capacity;
}

void ReceiveBuffer::Unmap() {
    if (mapped_ != nullptr) {
        munmap(mapped_, capacity_);
        mapped_ = nullptr;
        size_ = 0;
        capacity_ = 0;
    }
}
