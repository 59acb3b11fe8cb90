#pragma once

#include <chrono>
#include <functional>

// Polls until condition holds; false once timeout has passed without it. The default bounds only a
// hang: a sanitizer build on a loaded machine may need a minute for a run. Between polls it runs
// betweenPolls, or sleeps a millisecond when none is given (a GUI test processes events there).
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(120),
               const std::function<void()>& betweenPolls = {});
