#include "views/failure_text.h"

#include <QCoreApplication>

namespace {

QString KindText(const FailureReason& reason) {
    switch (reason.kind) {
        case TransferFailure::None:
            return {};
        case TransferFailure::TimedOut:
            return QCoreApplication::translate("FailureText", "连接超时");
        case TransferFailure::Refused:
            return QCoreApplication::translate("FailureText", "连接被拒绝");
        case TransferFailure::Unreachable:
            return QCoreApplication::translate("FailureText", "无法到达主机");
        case TransferFailure::UnknownHost:
            return QCoreApplication::translate("FailureText", "找不到主机");
        case TransferFailure::Cut:
            return QCoreApplication::translate("FailureText", "连接中断");
        case TransferFailure::TooLarge:
            return QCoreApplication::translate("FailureText", "文件过大");
        case TransferFailure::HttpStatus:
            return QCoreApplication::translate("FailureText", "服务器返回 %1")
                .arg(reason.httpStatus);
        case TransferFailure::Certificate:
            return QCoreApplication::translate("FailureText", "证书无效");
        case TransferFailure::Proxy:
            return QCoreApplication::translate("FailureText", "代理出错");
        case TransferFailure::NotAnImage:
            return QCoreApplication::translate("FailureText", "不是图片");
        case TransferFailure::NoSpace:
            return QCoreApplication::translate("FailureText", "磁盘空间不足");
        case TransferFailure::CannotWrite:
            return QCoreApplication::translate("FailureText", "无法写入");
        case TransferFailure::BadAddress:
            return QCoreApplication::translate("FailureText", "地址无效");
        case TransferFailure::TooManyRedirects:
            return QCoreApplication::translate("FailureText", "重定向过多");
        case TransferFailure::Undecodable:
            return QCoreApplication::translate("FailureText", "内容无法解码");
        case TransferFailure::BadAnswer:
            return QCoreApplication::translate("FailureText", "服务器应答无法识别");
        case TransferFailure::Other:
            break;
    }
    return QCoreApplication::translate("FailureText", "下载失败");
}

}  // namespace

QString FailureText(const FailureReason& reason) {
    QString text = KindText(reason);
    if (!text.isEmpty() && !reason.detail.empty()) {
        text += QCoreApplication::translate("FailureText", "：") +
                QString::fromStdString(reason.detail);
    }
    return text;
}
