#pragma once

#include <string>

class WebClient;

// Requests a page with Get (no redirects followed). True when its answer arrived whole; a failed
// read (refused, timed out, cut, too large, not decodable) is not to be scanned, so the lists stay
// empty and the totals keep their values.
bool GetWholePage(WebClient& client, const std::u16string& url);
