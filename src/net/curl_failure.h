#pragma once

#include <string>

#include <curl/curl.h>

#include "net/transfer_failure.h"

// What was known of a libcurl transfer when it ended, beside its result code.
struct CurlOutcome {
    CURLcode code = CURLE_OK;
    std::string message;  // libcurl's own words for the failure
    bool explicitProxy = false;
    long proxyAnswer = 0;      // the status a proxy gave a CONNECT, 0 when none was asked
    int systemError = 0;       // errno of a failed connect
    bool headArrived = false;  // an answer's head came from the site
    bool tooLarge = false;     // the body passed its bound
};

// Why the transfer failed; kind None when it did not.
FailureReason CurlFailure(const CurlOutcome& outcome);
