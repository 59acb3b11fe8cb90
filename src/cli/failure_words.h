#pragma once

#include <string>

#include "net/transfer_failure.h"
#include "settings/ui_language.h"

// Why a picture failed, in the terminal's words: "连接超时" or "timed out", "服务器返回 404" or
// "HTTP status 404", "无法写入：/path" or "cannot write: /path"; empty for no failure. The English
// words are also what --json calls the reason, in either language.
std::string FailureWords(const FailureReason& reason, UiLanguage language);
