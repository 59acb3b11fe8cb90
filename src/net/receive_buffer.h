#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "net/body_sink.h"

// A body held in memory as it arrives. Its storage is taken from the process's transfer memory
// budget; when the budget or the allocator refuses more, the append fails and the buffer keeps
// what it had.
class ReceiveBuffer final : public IBodySink {
public:
    ReceiveBuffer() = default;
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;
    ~ReceiveBuffer();

    bool Begin() override;
    bool Write(std::string_view bytes) override;
    // Empties the buffer and gives its storage back.
    void Clear();
    std::size_t Size() const { return bytes_.size(); }
    std::string_view View() const { return bytes_; }

private:
    bool Reserve(std::size_t needed);

    std::string bytes_;
    std::size_t taken_ = 0;  // what the budget gave for bytes_' storage
};
