#include "net/receive_buffer.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Appends the bytes 0, 1, 2, ... in blocks of 1 KiB, as the client receives them.
std::string Fill(ReceiveBuffer& buffer, std::size_t size) {
    std::string expected;
    for (std::size_t at = 0; at < size; at += 1024) {
        std::string block(std::min<std::size_t>(1024, size - at), '\0');
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>((at + i) % 251);
        }
        buffer.Append(block.data(), block.size());
        expected += block;
    }
    return expected;
}

}  // namespace

TEST(ReceiveBufferTest, KeepsEveryByteAcrossTheMoveToAMappingAndItsGrowth) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 20,
                             (std::size_t{1} << 20) + 1, std::size_t{9} << 20}) {
        ReceiveBuffer buffer;
        const std::string expected = Fill(buffer, size);
        EXPECT_EQ(buffer.Size(), size);
        EXPECT_TRUE(buffer.View() == expected) << size;
    }
}

TEST(ReceiveBufferTest, ClearAndAssignStartAfresh) {
    ReceiveBuffer buffer;
    Fill(buffer, std::size_t{3} << 20);
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    const std::string small = Fill(buffer, 4096);
    EXPECT_EQ(buffer.View(), small);

    Fill(buffer, std::size_t{2} << 20);
    buffer.Assign("inflated");
    EXPECT_EQ(buffer.View(), "inflated");
    EXPECT_EQ(buffer.Size(), 8u);
}
