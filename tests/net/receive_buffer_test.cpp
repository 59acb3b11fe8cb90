/*
 * Writes known bytes into ReceiveBuffer objects and checks both the content and the amount that
 * transfer_memory counts as in use. That count and its budget are shared by all buffers in the
 * process, so a buffer left alive would disturb the zero checks.
 */
#include "net/receive_buffer.h"

#include <string>

#include <gtest/gtest.h>

#include "net/transfer_memory.h"

namespace {

// Appends the bytes 0, 1, 2, ... in blocks of 1 KiB, as the client receives them; false as soon
// as the buffer refuses one.
bool Fill(ReceiveBuffer& buffer, std::size_t size, std::string& expected) {
    for (std::size_t at = 0; at < size; at += 1024) {
        std::string block(std::min<std::size_t>(1024, size - at), '\0');
        for (std::size_t i = 0; i < block.size(); ++i) {
            // 251 does not divide 1024, so neighbouring blocks differ: the second one starts at
            // 1024 % 251 = 20. A swapped or repeated block therefore shows.
            block[i] = static_cast<char>((at + i) % 251);
        }
        if (!buffer.Write(block)) {
            return false;
        }
        // Reached only for accepted blocks, so after a refusal expected still equals what the
        // buffer holds.
        expected += block;
    }
    return true;
}

// A budget of its own for one test, the process's given back after it.
class SmallBudget {
public:
    explicit SmallBudget(std::size_t bytes) { transfer_memory::SetBudgetForTesting(bytes); }
    ~SmallBudget() { transfer_memory::SetBudgetForTesting(transfer_memory::kDefaultBudget); }
};

}  // namespace

TEST(ReceiveBufferTest, KeepsEveryByteAndGivesItsMemoryBack) {
    // Covers empty, small, exactly 1 MiB, one byte more, and several MiB.
    for (std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 20,
                             (std::size_t{1} << 20) + 1, std::size_t{9} << 20}) {
        {
            // The inner scope destroys the buffer before the count is checked for zero.
            ReceiveBuffer buffer;
            std::string expected;
            ASSERT_TRUE(Fill(buffer, size, expected));
            EXPECT_EQ(buffer.Size(), size);
            EXPECT_TRUE(buffer.View() == expected) << size;
            EXPECT_GE(transfer_memory::InUse(), size);
        }
        EXPECT_EQ(transfer_memory::InUse(), 0u) << size;
    }
}

TEST(ReceiveBufferTest, BeginAndClearStartAfresh) {
    ReceiveBuffer buffer;
    std::string ignored;
    ASSERT_TRUE(Fill(buffer, std::size_t{3} << 20, ignored));
    ASSERT_TRUE(buffer.Begin());
    EXPECT_EQ(buffer.Size(), 0u);
    std::string small;
    ASSERT_TRUE(Fill(buffer, 4096, small));
    EXPECT_EQ(buffer.View(), small);
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(transfer_memory::InUse(), 0u);
}

TEST(ReceiveBufferTest, BuffersTogetherStayWithinTheBudget) {
    // Declared ahead of the buffers, so the default budget returns only after they are destroyed.
    const SmallBudget budget(std::size_t{4} << 20);
    ReceiveBuffer first;
    ReceiveBuffer second;
    std::string firstBytes;
    std::string secondBytes;
    ASSERT_TRUE(Fill(first, std::size_t{2} << 20, firstBytes));
    // 2 MiB are taken out of 4, so this fill of 3 MiB must be refused partway.
    EXPECT_FALSE(Fill(second, std::size_t{3} << 20, secondBytes));
    EXPECT_LE(transfer_memory::InUse(), std::size_t{4} << 20);
    EXPECT_EQ(second.View(), secondBytes) << "what was taken before the refusal stays";
    first.Clear();
    second.Clear();
    std::string again;
    EXPECT_TRUE(Fill(second, std::size_t{3} << 20, again));
}
