#pragma once

class HttpClient;

// Whether a transfer the client answered 0 for holds the whole body the server announced: a body
// short of its Content-Length is cut. An encoded body is checked by its inflation instead.
bool IsCompleteTransfer(const HttpClient& client);
