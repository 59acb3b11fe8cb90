#include "views/failure_text.h"

namespace {

QString KindText(const FailureReason& reason) {
    switch (reason.kind) {
        case TransferFailure::None:
            return {};
        case TransferFailure::TimedOut:
            return QStringLiteral("连接超时");
        case TransferFailure::Refused:
            return QStringLiteral("连接被拒绝");
        case TransferFailure::Unreachable:
            return QStringLiteral("无法到达主机");
        case TransferFailure::UnknownHost:
            return QStringLiteral("找不到主机");
        case TransferFailure::Cut:
            return QStringLiteral("连接中断");
        case TransferFailure::TooLarge:
            return QStringLiteral("文件过大");
        case TransferFailure::HttpStatus:
            return QStringLiteral("服务器返回 %1").arg(reason.httpStatus);
        case TransferFailure::Certificate:
            return QStringLiteral("证书无效");
        case TransferFailure::Proxy:
            return QStringLiteral("代理出错");
        case TransferFailure::NotAnImage:
            return QStringLiteral("不是图片");
        case TransferFailure::NoSpace:
            return QStringLiteral("磁盘空间不足");
        case TransferFailure::CannotWrite:
            return QStringLiteral("无法写入");
        case TransferFailure::BadAddress:
            return QStringLiteral("地址无效");
        case TransferFailure::TooManyRedirects:
            return QStringLiteral("重定向过多");
        case TransferFailure::Undecodable:
            return QStringLiteral("内容无法解码");
        case TransferFailure::Other:
            break;
    }
    return QStringLiteral("下载失败");
}

}  // namespace

QString FailureText(const FailureReason& reason) {
    QString text = KindText(reason);
    if (!text.isEmpty() && !reason.detail.empty()) {
        text += QStringLiteral("：") + QString::fromStdString(reason.detail);
    }
    return text;
}
