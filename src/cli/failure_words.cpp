#include "cli/failure_words.h"

namespace {

std::string KindWords(const FailureReason& reason) {
    switch (reason.kind) {
        case TransferFailure::None:
            return {};
        case TransferFailure::TimedOut:
            return "timed out";
        case TransferFailure::Refused:
            return "connection refused";
        case TransferFailure::Unreachable:
            return "host unreachable";
        case TransferFailure::UnknownHost:
            return "unknown host";
        case TransferFailure::Cut:
            return "connection cut";
        case TransferFailure::TooLarge:
            return "too large";
        case TransferFailure::HttpStatus:
            return "HTTP status " + std::to_string(reason.httpStatus);
        case TransferFailure::Certificate:
            return "certificate rejected";
        case TransferFailure::Proxy:
            return "proxy failed";
        case TransferFailure::NotAnImage:
            return "not an image";
        case TransferFailure::NoSpace:
            return "no space left on device";
        case TransferFailure::CannotWrite:
            return "cannot write";
        case TransferFailure::BadAddress:
            return "bad address";
        case TransferFailure::TooManyRedirects:
            return "too many redirects";
        case TransferFailure::Undecodable:
            return "body does not decode";
        case TransferFailure::Other:
            break;
    }
    return "failed";
}

}  // namespace

std::string FailureWords(const FailureReason& reason) {
    std::string words = KindWords(reason);
    if (!words.empty() && !reason.detail.empty()) {
        words += ": " + reason.detail;
    }
    return words;
}
