#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

class QWidget;

// The skinned modal message box. Every box of the program goes through Show, so tests replace
// the handler and no box ever waits for a person.
class SkinnedMessageBox {
    Q_DECLARE_TR_FUNCTIONS(SkinnedMessageBox)

public:
    struct Request {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // what Enter presses; NoButton: the first of the buttons
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    using Handler = std::function<QMessageBox::StandardButton(QWidget* parent, const Request&)>;

    // An empty caption shows the program's name.
    static QMessageBox::StandardButton Show(QWidget* parent, const Request& request);
    // The box the real handler runs modally.
    static std::unique_ptr<QMessageBox> Build(QWidget* parent, const Request& request);
    // Returns the handler in force before; an empty handler restores the real box.
    static Handler SetHandler(Handler handler);

    // Records every request and answers with the first button of each, while it lives.
    class ScopedRecorder {
    public:
        ScopedRecorder();
        ~ScopedRecorder();
        ScopedRecorder(const ScopedRecorder&) = delete;
        ScopedRecorder& operator=(const ScopedRecorder&) = delete;
        const QList<Request>& Requests() const { return requests_; }
        QStringList Texts() const;
        void Clear() { requests_.clear(); }

    private:
        QList<Request> requests_;
        Handler previous_;
    };
};
