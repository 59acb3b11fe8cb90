#include "net/receive_buffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "net/transfer_memory.h"

namespace {

constexpr std::size_t kFirstCapacity = std::size_t{16} << 10;

}  // namespace

ReceiveBuffer::~ReceiveBuffer() {
    Clear();
}

bool ReceiveBuffer::Begin() {
    bytes_.clear();
    return true;
}

bool ReceiveBuffer::Write(std::string_view bytes) {
    if (bytes_.size() + bytes.size() > taken_ && !Reserve(bytes_.size() + bytes.size())) {
        return false;
    }
    bytes_.append(bytes);
    return true;
}

void ReceiveBuffer::Clear() {
    std::string().swap(bytes_);
    // every worker's exchanges share the budget's counter: one that took nothing leaves it be
    if (taken_ > 0) {
        transfer_memory::Give(taken_);
        taken_ = 0;
    }
}

// Doubles the storage, so a body of n bytes is copied fewer than 2n times in all.
bool ReceiveBuffer::Reserve(std::size_t needed) {
    const std::size_t capacity = std::max({needed, 2 * taken_, kFirstCapacity});
    const std::size_t more = capacity - taken_;
    if (!transfer_memory::Take(more)) {
        return false;
    }
    try {
        bytes_.reserve(capacity);
    } catch (const std::bad_alloc&) {
        transfer_memory::Give(more);
        return false;
    } catch (const std::length_error&) {
        transfer_memory::Give(more);
        return false;
    }
    taken_ = capacity;
    return true;
}
