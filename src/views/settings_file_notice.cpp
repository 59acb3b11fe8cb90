/*
 * Turns a settings file result into a warning that names the file and the system's reason, and
 * queues it for the window's event loop.
 */
#include "views/settings_file_notice.h"

#include <system_error>

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

#include "platform/to_qstring.h"
#include "settings/settings_file.h"
#include "skin/skinned_message_box.h"

namespace {

// The arg() with two texts fills both places in one pass, so a path that itself contains "%2" is
// shown as it is.
QString NoticeText(const SettingsFileResult& result) {
    const QString file = ToQString(result.path);
    // the same words as strerror, without its shared buffer
    const QString reason =
        QString::fromLocal8Bit(std::generic_category().message(result.error).c_str());
    if (result.outcome == SettingsFileResult::Outcome::Unreadable) {
        return QCoreApplication::translate(
                   "SettingsFileNotice",
                   "无法读取设置文件“%1”：%2。\n为免覆盖这个文件，本次运行不保存设置。")
            .arg(file, reason);
    }
    return QCoreApplication::translate(
               "SettingsFileNotice", "无法保存设置文件“%1”：%2。\n本次运行中更改的设置将不会保留。")
        .arg(file, reason);
}

}  // namespace

void TellSettingsFileResult(QWidget* parent, const SettingsFileResult& result) {
    if (!result.tellUser) {
        return;
    }
    const QString text = NoticeText(result);
    // The lambda holds its own copy of the text, since result may be gone when it runs. With
    // parent as the context object, the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        parent,
        [parent, text] {
            SkinnedMessageBox::Show(parent, {text, {}, QMessageBox::Warning});
        },
        Qt::QueuedConnection);
}
