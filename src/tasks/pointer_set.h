#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of pointers held in one array and probed in line: adding and removing allocate nothing
// once the array has grown, and a look-up reads one place of memory, mostly. Not locked.
class PointerSet {
public:
    PointerSet() = default;

    // False when the pointer is already in.
    bool insert(const void* pointer);
    // False when the pointer was not in.
    bool erase(const void* pointer);
    bool contains(const void* pointer) const;
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kFirstCapacity = 64;

    // where the pointer's probe starts
    std::size_t home(const void* pointer) const;
    // the pointer's place, or the empty place that ends its probe
    std::size_t find(const void* pointer) const;
    void grow();

    std::vector<const void*> slots_;  // null is an empty place
    std::size_t size_ = 0;
    int shift_ = 64;
};
