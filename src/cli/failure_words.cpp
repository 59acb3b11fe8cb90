/*
 * Turns a failure reason into one phrase in the language asked for. The kind picks a pair of
 * Chinese and English words, the HTTP status is offered to that pair as %1, and a detail, when
 * there is one, follows behind a colon.
 */
#include "cli/failure_words.h"

#include "cli/cli_text.h"

namespace {

// The Chinese words are the window's for the same failure.
CliText KindWords(TransferFailure kind) {
    switch (kind) {
        case TransferFailure::None:
            // The empty pair makes FailureWords answer an empty string, which FailureLine reads as
            // having no reason to show.
            return {};
        case TransferFailure::TimedOut:
            return {"连接超时", "timed out"};
        case TransferFailure::Refused:
            return {"连接被拒绝", "connection refused"};
        case TransferFailure::Unreachable:
            return {"无法到达主机", "host unreachable"};
        case TransferFailure::UnknownHost:
            return {"找不到主机", "unknown host"};
        case TransferFailure::Cut:
            return {"连接中断", "connection cut"};
        case TransferFailure::TooLarge:
            return {"文件过大", "too large"};
        case TransferFailure::HttpStatus:
            // The one phrase here with a placeholder: a status of 404 gives "HTTP status 404".
            return {"服务器返回 %1", "HTTP status %1"};
        case TransferFailure::Certificate:
            return {"证书无效", "certificate rejected"};
        case TransferFailure::Proxy:
            return {"代理出错", "proxy failed"};
        case TransferFailure::NotAnImage:
            return {"不是图片", "not an image"};
        case TransferFailure::NoSpace:
            return {"磁盘空间不足", "no space left on device"};
        case TransferFailure::CannotWrite:
            return {"无法写入", "cannot write"};
        case TransferFailure::BadAddress:
            return {"地址无效", "bad address"};
        case TransferFailure::TooManyRedirects:
            return {"重定向过多", "too many redirects"};
        case TransferFailure::Undecodable:
            return {"内容无法解码", "body does not decode"};
        case TransferFailure::BadAnswer:
            return {"服务器应答无法识别", "the server's answer cannot be read"};
        case TransferFailure::Other:
            break;
    }
    return {"下载失败", "failed"};
}

}  // namespace

std::string FailureWords(const FailureReason& reason, UiLanguage language) {
    // The status goes in whatever the kind is; words without a %1 have no place for it and stay as
    // they are.
    std::string words = Say(language, KindWords(reason.kind), {std::to_string(reason.httpStatus)});
    // Empty words win over a detail, so a kind of None never yields a bare colon with text behind
    // it.
    if (words.empty() || reason.detail.empty()) {
        return words;
    }
    return Say(language, {"%1：%2", "%1: %2"}, {words, reason.detail});
}
