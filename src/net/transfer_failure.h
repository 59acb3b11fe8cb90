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
    // the host's name did not resolve
    UnknownHost,
    // an address the exchange cannot take: no host, a bad port, a scheme it does not speak
    BadAddress,
    TooManyRedirects,
    // a gzip or deflate body that does not inflate
    Undecodable,
    Other,
};

struct FailureReason {
    TransferFailure kind = TransferFailure::None;
    // the answer's status, for HttpStatus
    int httpStatus = 0;
    // the place, the peer's words or the library's reason
    std::string detail;

    bool Failed() const { return kind != TransferFailure::None; }
    bool operator==(const FailureReason&) const = default;
};
