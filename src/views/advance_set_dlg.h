#pragma once

#include <functional>

#include <QString>

#include "skin/gray_dialog_ex.h"

class QButtonGroup;
class QLineEdit;

// "高级设置": the file-naming rules. It holds, shows and checks values; the caller stores them.
class CAdvanceSetDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAdvanceSetDlg)

public:
    static constexpr int kMaximumLength = 30;

    struct Values {
        QString namePrefix;
        QString nameSuffix;
        int nameMode = 0;  // 0 description, 1 sequence number, 2 random string
        QString replaceFrom;
        QString replaceTo;
    };

    explicit CAdvanceSetDlg(QWidget* parent = nullptr);

    void SetValues(const Values& values);
    const Values& GetValues() const { return values_; }

    // Runs the help dialog modally; tests replace it.
    void SetHelpRunner(std::function<void(QWidget* parent)> runHelp);

    // OK: checks the lengths in order and reports only the first too long.
    void accept() override;

private:
    void ShowValues();
    Values ReadControls() const;
    void BuildLayout();

    Values values_;
    QLineEdit* prefixEdit_;
    QLineEdit* suffixEdit_;
    QButtonGroup* modeGroup_;
    QLineEdit* replaceFromEdit_;
    QLineEdit* replaceToEdit_;
    std::function<void(QWidget* parent)> runHelp_;
};
