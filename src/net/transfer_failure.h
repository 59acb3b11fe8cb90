#pragma once

#include <cstdint>
#include <string>

// Why an exchange or a picture's download failed, in words a user can act on. The kind decides;
// the detail (a TLS library's reason, a proxy's answer) is only shown. The numbers are kept with
// failed rows in the store: a new kind takes a new number.
enum class TransferFailure : int32_t {
    None = 0,
    TimedOut = 1,
    Refused = 2,
    Unreachable = 3,
    Cut = 4,
    TooLarge = 5,
    HttpStatus = 6,
    Certificate = 7,
    Proxy = 8,
    NotAnImage = 9,
    NoSpace = 10,
    CannotWrite = 11,
    // the host's name did not resolve
    UnknownHost = 12,
    // an address the exchange cannot take: no host, a bad port, a scheme it does not speak
    BadAddress = 13,
    TooManyRedirects = 14,
    // a gzip or deflate body that does not inflate
    Undecodable = 15,
    Other = 16,
    // an answer whose status line cannot be read
    BadAnswer = 17,
};

// The kind of the highest number: a stored number above it names no kind this program knows.
inline constexpr TransferFailure kLastTransferFailure = TransferFailure::BadAnswer;

struct FailureReason {
    TransferFailure kind = TransferFailure::None;
    // the answer's status, for HttpStatus
    int httpStatus = 0;
    // the place, the peer's words or the library's reason
    std::string detail;

    bool Failed() const { return kind != TransferFailure::None; }
    bool operator==(const FailureReason&) const = default;
};
