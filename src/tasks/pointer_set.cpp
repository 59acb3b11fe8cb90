#include "tasks/pointer_set.h"

#include <bit>

std::size_t PointerSet::home(const void* pointer) const {
    // a full mix of the address, so pointers a fixed stride apart, or a set holding only those
    // that another hash put together, still spread over every place
    auto mixed = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9U;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBU;
    mixed ^= mixed >> 31;
    return static_cast<std::size_t>(mixed >> shift_);
}

std::size_t PointerSet::find(const void* pointer) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = home(pointer);
    while (slots_[slot] != nullptr && slots_[slot] != pointer) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

bool PointerSet::insert(const void* pointer) {
    // at most half full, so every probe ends soon at an empty place
    if (2 * (size_ + 1) > slots_.size()) {
        grow();
    }
    const std::size_t slot = find(pointer);
    if (slots_[slot] != nullptr) {
        return false;
    }
    slots_[slot] = pointer;
    ++size_;
    return true;
}

bool PointerSet::erase(const void* pointer) {
    if (size_ == 0) {
        return false;
    }
    std::size_t hole = find(pointer);
    if (slots_[hole] == nullptr) {
        return false;
    }
    // Entries after the hole whose probe passes through it move back into it, so every probe
    // still meets its entry before an empty place.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next] != nullptr; next = (next + 1) & mask) {
        const std::size_t start = home(slots_[next]);
        const bool passesHole = ((next - start) & mask) >= ((next - hole) & mask);
        if (passesHole) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = nullptr;
    --size_;
    return true;
}

bool PointerSet::contains(const void* pointer) const {
    return size_ != 0 && slots_[find(pointer)] == pointer;
}

void PointerSet::grow() {
    std::vector<const void*> old = std::move(slots_);
    const std::size_t capacity = old.empty() ? kFirstCapacity : 2 * old.size();
    slots_.assign(capacity, nullptr);
    shift_ = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (const void* pointer : old) {
        if (pointer != nullptr) {
            std::size_t slot = home(pointer);
            while (slots_[slot] != nullptr) {
                slot = (slot + 1) & mask;
            }
            slots_[slot] = pointer;
        }
    }
}
