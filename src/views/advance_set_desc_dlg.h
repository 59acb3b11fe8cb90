#pragma once

#include "skin/gray_dialog_ex.h"

// "前后缀说明": explains the file-name prefix and suffix and their escape codes.
class CAdvanceSetDescDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAdvanceSetDescDlg)

public:
    explicit CAdvanceSetDescDlg(QWidget* parent = nullptr);
};
