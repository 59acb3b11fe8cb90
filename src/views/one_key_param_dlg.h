#pragma once

#include <cstdint>

#include <QPoint>

#include "skin/gray_dialog_ex.h"

class CDrawButton;
class CNormButton;
class QLineEdit;

// The caption-less popup under the album view's one-key button that asks how many pictures a
// one-key download collects. It hides on start, on its close button, on Escape and when it loses
// activation; it is never destroyed before its owner, so the count typed last stays.
class COneKeyParamDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(COneKeyParamDlg)

public:
    static constexpr std::int32_t kMinimumCount = 1;
    static constexpr std::int32_t kMaximumCount = 100000;

    COneKeyParamDlg();

    // Makes the popup a hidden window owned by the album view.
    void Create(QWidget* owner);
    std::int32_t Count() const { return count_; }

    // Enter: takes a valid count and hides, without starting a run.
    void accept() override;

signals:
    // "开始" with a valid count, after the popup has hidden.
    void startOneKey();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void OnStart();
    bool TakeCount();

    std::int32_t count_ = 60;
    QLineEdit* countEdit_;
    CNormButton* startButton_;
    CDrawButton* closeButton_;
    // the range prompt takes the activation away; the popup stays open meanwhile
    bool prompting_ = false;
    QPoint dragOffset_;
};
