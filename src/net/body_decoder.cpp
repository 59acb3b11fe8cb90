/*
 * Passes each received piece straight to the sink or through the inflater, whose output comes back
 * through a callback; both ways end in Hand. Begin must precede Feed, since it sets the sink and
 * the bound.
 */
#include "net/body_decoder.h"

void BodyDecoder::Reset() {
    sink_ = nullptr;
    inflater_.reset();
    received_ = 0;
    handed_ = 0;
}

bool BodyDecoder::Begin(IBodySink& sink, bool encoded, std::size_t bound) {
    Reset();
    sink_ = &sink;
    bound_ = bound;
    if (encoded) {
        inflater_ = std::make_unique<Inflater>();
        // The callback holds this, so the decoder must stay at its address while a body is fed.
        toSink_ = [this](std::string_view bytes) { return Hand(bytes); };
    }
    return sink.Begin();
}

bool BodyDecoder::Feed(std::string_view received) {
    // received_ never exceeds bound_, so the subtraction cannot wrap, as a sum could.
    if (received.size() > bound_ - received_) {
        return false;
    }
    received_ += received.size();
    if (inflater_ == nullptr) {
        return Hand(received);
    }
    const int result = inflater_->Feed(received, toSink_);
    return result == Z_OK || result == Z_STREAM_END;
}

bool BodyDecoder::Finished() const {
    return inflater_ == nullptr || inflater_->Ended();
}

bool BodyDecoder::Hand(std::string_view bytes) {
    if (bytes.size() > bound_ - handed_) {
        return false;
    }
    handed_ += bytes.size();
    return sink_->Write(bytes);
}
