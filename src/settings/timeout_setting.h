#pragma once

class HttpClient;

// Gives the client's connect, receive and send the time-out of the settings as they are now.
void ApplyTimeoutSetting(HttpClient& client);
