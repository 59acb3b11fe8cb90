#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "net/body_sink.h"
#include "net/inflate.h"
#include "net/transfer_failure.h"

// Hands a response's body to its sink as it arrives: inflated when the head declared gzip or
// deflate, else as it is. The bytes received and the bytes handed on are each held to a bound.
class BodyDecoder {
public:
    // Before each response: no body yet.
    void Reset();
    // Starts a body; false when the sink refuses it.
    bool Begin(IBodySink& sink, bool encoded, std::size_t bound);
    // False fails the exchange: the sink refused, the stream is not gzip or zlib, or a bound was
    // passed.
    bool Feed(std::string_view received);
    // After the last piece: false when an encoded body's stream did not end.
    bool Finished() const;
    // Bytes received since Begin, before any inflating.
    std::size_t ReceivedBytes() const { return received_; }
    bool Encoded() const { return inflater_ != nullptr; }
    // Why the last Begin or Feed answered false: TooLarge, CannotWrite (the sink) or Undecodable.
    TransferFailure Failure() const { return failure_; }

private:
    bool Hand(std::string_view bytes);
    bool Fail(TransferFailure failure);

    IBodySink* sink_ = nullptr;
    std::unique_ptr<Inflater> inflater_;
    Inflater::Output toSink_;
    std::size_t bound_ = 0;
    std::size_t received_ = 0;
    std::size_t handed_ = 0;
    TransferFailure failure_ = TransferFailure::None;
};
