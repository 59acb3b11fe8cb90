#pragma once

class WebClient;

// Gives the client's connect, receive and send the time-out of the settings as they are now.
void ApplyTimeoutSetting(WebClient& client);
