#pragma once

#include <cstdint>
#include <string>

// Why an exchange or a picture's download failed, in words a user can act on. The kind decides;
// the detail (a TLS library's reason, a proxy's answer) is only shown.
enum class TransferFailure : int32_t {
    None = 0,
    TimedOut,
    Refused,
    Unreachable,
    Cut,
    TooLarge,
    HttpStatus,
    Certificate,
    Proxy,
    NotAnImage,
    NoSpace,
    CannotWrite,
    Other,
};

struct FailureReason {
    TransferFailure kind = TransferFailure::None;
    // the answer's status, for HttpStatus
    int httpStatus = 0;
    std::string detail;

    bool operator==(const FailureReason&) const = default;
};
