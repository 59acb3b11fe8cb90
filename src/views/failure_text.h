#pragma once

#include <QString>

#include "net/transfer_failure.h"

// Why a row failed, as the window says it: "连接超时", "服务器返回 404", "无法写入：/path"; empty
// for no failure.
QString FailureText(const FailureReason& reason);
