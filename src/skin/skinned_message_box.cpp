#include "skin/skinned_message_box.h"

#include <utility>

#include <QStringList>
#include <QWidget>

namespace {

SkinnedMessageBox::Handler& CurrentHandler() {
    static SkinnedMessageBox::Handler handler;
    return handler;
}

QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons) {
    for (int bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons.testFlag(static_cast<QMessageBox::StandardButton>(bit))) {
            return static_cast<QMessageBox::StandardButton>(bit);
        }
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ShowRealBox(QWidget* parent, const SkinnedMessageBox::Request& request) {
    const QString caption =
        request.caption.isEmpty() ? QStringLiteral("Vantrel") : request.caption;
    QMessageBox box(request.icon, caption, request.text, request.buttons, parent);
    box.setDefaultButton(FirstButton(request.buttons));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QMessageBox::StandardButton SkinnedMessageBox::Show(QWidget* parent, const Request& request) {
    const Handler& handler = CurrentHandler();
    return handler ? handler(parent, request) : ShowRealBox(parent, request);
}

SkinnedMessageBox::Handler SkinnedMessageBox::SetHandler(Handler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

SkinnedMessageBox::ScopedRecorder::ScopedRecorder()
    : previous_(SetHandler([this](QWidget*, const Request& request) {
          requests_.append(request);
          return FirstButton(request.buttons);
      })) {}

SkinnedMessageBox::ScopedRecorder::~ScopedRecorder() { SetHandler(std::move(previous_)); }

QStringList SkinnedMessageBox::ScopedRecorder::texts() const {
    QStringList texts;
    for (const Request& request : requests_) {
        texts.append(request.text);
    }
    return texts;
}
