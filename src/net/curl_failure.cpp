/*
 * Sorts the end state of a libcurl transfer into one failure kind with a message. CurlFailure asks
 * its questions in a fixed order and the first match wins: success, size, proxy, certificate, then
 * the result code itself. The order matters because one code can mean several things, such as a
 * failed connect that is the proxy's or the site's.
 */
#include "net/curl_failure.h"

#include <cerrno>

namespace {

// The status stays 0 here; libcurl's general text for the code stands in when the transfer left no
// message of its own.
FailureReason Reason(TransferFailure kind, const CurlOutcome& outcome) {
    return {kind, 0, outcome.message.empty() ? curl_easy_strerror(outcome.code) : outcome.message};
}

bool IsCertificateFailure(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return true;
        default:
            return false;
    }
}

bool IsCut(CURLcode code) {
    return code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING ||
           code == CURLE_SEND_ERROR;
}

// A named proxy stands between us and the site until the site's head arrives: whatever fails
// before that is the proxy's.
bool IsProxyFailure(const CurlOutcome& outcome) {
    if (outcome.code == CURLE_COULDNT_RESOLVE_PROXY || outcome.code == CURLE_PROXY) {
        return true;
    }
    if (!outcome.explicitProxy || outcome.headArrived) {
        return false;
    }
    // A CONNECT answered with 502 is the proxy's failure, while one answered with 200 and followed
    // by a certificate error goes on to Certificate.
    return outcome.proxyAnswer >= 300 || outcome.code == CURLE_COULDNT_CONNECT ||
           IsCut(outcome.code);
}

}  // namespace

FailureReason CurlFailure(const CurlOutcome& outcome) {
    if (outcome.code == CURLE_OK) {
        return {};
    }
    // Comes first because a body refused by the write callback ends with a general write error,
    // which would otherwise be sorted as Other.
    if (outcome.tooLarge || outcome.code == CURLE_FILESIZE_EXCEEDED) {
        return Reason(TransferFailure::TooLarge, outcome);
    }
    if (IsProxyFailure(outcome)) {
        return Reason(TransferFailure::Proxy, outcome);
    }
    if (IsCertificateFailure(outcome.code)) {
        return Reason(TransferFailure::Certificate, outcome);
    }
    switch (outcome.code) {
        case CURLE_OPERATION_TIMEDOUT:
            return Reason(TransferFailure::TimedOut, outcome);
        case CURLE_COULDNT_CONNECT:
            return Reason(outcome.systemError == ECONNREFUSED ? TransferFailure::Refused
                                                              : TransferFailure::Unreachable,
                          outcome);
        case CURLE_COULDNT_RESOLVE_HOST:
            return Reason(TransferFailure::Unreachable, outcome);
        default:
            return Reason(IsCut(outcome.code) ? TransferFailure::Cut : TransferFailure::Other,
                          outcome);
    }
}
