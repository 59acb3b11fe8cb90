/*
 * Checks PointerSet's insert, erase, contains and size, first by hand on two pointers and then
 * against std::set under random steps.
 */
#include "tasks/pointer_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

// Makes an address out of a number; the tests only compare such pointers and never read through
// them.
const void* Pointer(std::uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

TEST(PointerSetTest, AddsEachPointerOnceAndRemovesOnlyWhatIsIn) {
    PointerSet set;
    EXPECT_FALSE(set.contains(Pointer(8)));
    EXPECT_FALSE(set.erase(Pointer(8)));
    EXPECT_TRUE(set.insert(Pointer(8)));
    EXPECT_FALSE(set.insert(Pointer(8)));
    EXPECT_TRUE(set.contains(Pointer(8)));
    EXPECT_EQ(set.size(), 1u);
    EXPECT_FALSE(set.erase(Pointer(16)));
    EXPECT_TRUE(set.erase(Pointer(8)));
    EXPECT_FALSE(set.contains(Pointer(8)));
    EXPECT_EQ(set.size(), 0u);
}

// Removals from the middle of long probes, through growth and across the end of the array:
// after every step the set holds exactly what a std::set holds.
TEST(PointerSetTest, AgreesWithAStandardSetThroughRandomAddsAndRemovals) {
    // These strides leave the lowest 3, 6 and 12 bits of each address zero, as aligned pointers
    // do.
    for (std::uintptr_t stride : {std::uintptr_t{8}, std::uintptr_t{64}, std::uintptr_t{4096}}) {
        SCOPED_TRACE(stride);
        PointerSet set;
        std::set<const void*> expected;
        // A fixed seed for each stride, so a failure comes back on the next run.
        std::mt19937 random(static_cast<unsigned>(stride));
        std::uniform_int_distribution<std::uintptr_t> pick(1, 3000);
        for (int step = 0; step < 40000; ++step) {
            // Picks start at 1, so null is never added.
            const void* pointer = Pointer(pick(random) * stride);
            // About one step in three removes. With 3000 values and 40000 steps, repeated adds and
            // removals of absent pointers both come up often.
            if (random() % 3 == 0) {
                ASSERT_EQ(set.erase(pointer), expected.erase(pointer) == 1);
            } else {
                ASSERT_EQ(set.insert(pointer), expected.insert(pointer).second);
            }
            ASSERT_EQ(set.size(), expected.size());
        }
        for (std::uintptr_t value = 1; value <= 3000; ++value) {
            ASSERT_EQ(set.contains(Pointer(value * stride)),
                      expected.contains(Pointer(value * stride)));
        }
        // Taking out each remaining pointer shows that earlier removals left none out of reach.
        for (const void* pointer : std::vector<const void*>(expected.begin(), expected.end())) {
            ASSERT_TRUE(set.erase(pointer));
        }
        EXPECT_EQ(set.size(), 0u);
    }
}

}  // namespace
