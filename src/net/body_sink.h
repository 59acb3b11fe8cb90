#pragma once

#include <string_view>

// Where a response's body goes as it arrives, decoded, once its head is in.
class IBodySink {
public:
    // Called once a request is out, while the server answers: a sink readies itself for a body
    // here (a file opened), so that work overlaps the wait. What fails shows at Begin.
    virtual void Prepare() {}
    // Called when a response's head has arrived, before any of its body: what an earlier
    // response of the same Get handed on is dropped. False fails the exchange.
    virtual bool Begin() = 0;
    // False fails the exchange.
    virtual bool Write(std::string_view bytes) = 0;

protected:
    ~IBodySink() = default;
};
