#include "skin/skinned_message_box.h"

#include <utility>

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

namespace {

SkinnedMessageBox::Handler& CurrentHandler() {
    static SkinnedMessageBox::Handler handler;
    return handler;
}

// Takes the lowest set bit, so Yes with No gives Yes and Retry with Cancel gives Retry; an empty
// set gives Ok.
QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons) {
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit))) {
            return static_cast<QMessageBox::StandardButton>(bit);
        }
    }
    return QMessageBox::Ok;
}

}  // namespace

std::unique_ptr<QMessageBox> SkinnedMessageBox::Build(QWidget* parent, const Request& request) {
    const QString caption = request.caption.isEmpty() ? QStringLiteral("Vantrel") : request.caption;
    auto box =
        std::make_unique<QMessageBox>(request.icon, caption, request.text, request.buttons, parent);
    box->setDefaultButton(request.defaultButton != QMessageBox::NoButton
                              ? request.defaultButton
                              : FirstButton(request.buttons));
    // the buttons speak the window's language whatever Qt's own translations say
    const std::pair<QMessageBox::StandardButton, QString> texts[] = {
        {QMessageBox::Ok, tr("确定")},
        {QMessageBox::Cancel, tr("取消")},
        {QMessageBox::Yes, tr("是")},
        {QMessageBox::No, tr("否")},
        {QMessageBox::Retry, tr("重试")}};
    for (const auto& [button, text] : texts) {
        if (QAbstractButton* shown = box->button(button)) {
            shown->setText(text);
        }
    }
    return box;
}

QMessageBox::StandardButton SkinnedMessageBox::Show(QWidget* parent, const Request& request) {
    const Handler& handler = CurrentHandler();
    if (handler) {
        return handler(parent, request);
    }
    return static_cast<QMessageBox::StandardButton>(Build(parent, request)->exec());
}

SkinnedMessageBox::Handler SkinnedMessageBox::SetHandler(Handler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

SkinnedMessageBox::ScopedRecorder::ScopedRecorder()
    : previous_(SetHandler([this](QWidget*, const Request& request) {
          requests_.append(request);
          return FirstButton(request.buttons);
      })) {}

SkinnedMessageBox::ScopedRecorder::~ScopedRecorder() {
    SetHandler(std::move(previous_));
}

QStringList SkinnedMessageBox::ScopedRecorder::Texts() const {
    QStringList texts;
    for (const Request& request : requests_) {
        texts.append(request.text);
    }
    return texts;
}
