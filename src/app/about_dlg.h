#pragma once

#include "skin/gray_dialog_ex.h"

// The about box: banner, program icon, version line and "确定".
class CAboutDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDlg)

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
