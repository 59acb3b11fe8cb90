#pragma once

#include <string>

// Thrown by TimeSocket when an operation times out; only HttpClient catches it.
class RootException {
public:
    explicit RootException(std::u16string message);
    const std::u16string& Message() const { return message_; }

private:
    std::u16string message_;
};
