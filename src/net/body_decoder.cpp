/*
 * Passes body pieces from Feed to the sink, directly or through the inflater, whose output comes
 * back through Hand. Begin must come before Feed, since it sets the sink and the bound.
 */
#include "net/body_decoder.h"

void BodyDecoder::Reset() {
    sink_ = nullptr;
    inflater_.reset();
    received_ = 0;
    handed_ = 0;
    failure_ = TransferFailure::None;
}

bool BodyDecoder::Begin(IBodySink& sink, bool encoded, std::size_t bound) {
    Reset();
    sink_ = &sink;
    bound_ = bound;
    if (encoded) {
        inflater_ = std::make_unique<Inflater>();
        // Captures this, so the decoder must stay at its address while a body is under way.
        toSink_ = [this](std::string_view bytes) { return Hand(bytes); };
    }
    return sink.Begin() || Fail(TransferFailure::CannotWrite);
}

bool BodyDecoder::Feed(std::string_view received) {
    // Subtracting cannot wrap, as received_ stays within bound_: with 8 of 10 received, a piece of
    // 3 fails uncounted.
    if (received.size() > bound_ - received_) {
        return Fail(TransferFailure::TooLarge);
    }
    received_ += received.size();
    if (inflater_ == nullptr) {
        return Hand(received);
    }
    const int result = inflater_->Feed(received, toSink_);
    if (result == Z_OK || result == Z_STREAM_END) {
        return true;
    }
    // the sink's refusal or a passed bound is already recorded by Hand
    if (failure_ == TransferFailure::None) {
        failure_ = TransferFailure::Undecodable;
    }
    return false;
}

bool BodyDecoder::Finished() const {
    return inflater_ == nullptr || inflater_->Ended();
}

bool BodyDecoder::Hand(std::string_view bytes) {
    // Checked apart from the received bytes, because a small encoded body can inflate to a huge
    // one.
    if (bytes.size() > bound_ - handed_) {
        return Fail(TransferFailure::TooLarge);
    }
    handed_ += bytes.size();
    return sink_->Write(bytes) || Fail(TransferFailure::CannotWrite);
}

bool BodyDecoder::Fail(TransferFailure failure) {
    failure_ = failure;
    return false;
}
