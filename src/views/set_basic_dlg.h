#pragma once

#include <functional>

#include <QString>

#include "skin/gray_dialog_ex.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class Settings;

// "基本设置": display mode, download threads, network time-out and download folder. It holds,
// shows and checks values; it reads the settings record only for the folder history and the
// folder browser's start, and the caller stores the values.
class CSetBasicDlg final : public CGrayDialogEx {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSetBasicDlg)

public:
    struct Values {
        int threadCount = 5;
        int displayMode = 0;  // 0 thumbnails, 1 list
        QString folder;
        int timeoutSeconds = 0;
        int reserved = 0;  // carried through unchanged
    };
    // Answers the chosen folder, or an empty text when the user cancels.
    using FolderBrowser =
        std::function<QString(QWidget* parent, const QString& title, const QString& start)>;

    explicit CSetBasicDlg(Settings& settings, QWidget* parent = nullptr);

    void SetValues(const Values& values);
    const Values& GetValues() const { return values_; }
    void SetFolderBrowser(FolderBrowser browser);

    // OK: thread count 1 to 15 and time-out 10 to 300, else the range prompt and the dialog stays.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUp();
    void ShowValues();
    void ShowFolder(const QString& folder);
    void Browse();
    // False, after a message, when files cannot be saved in or under the folder.
    bool FolderTakesDownloads(const QString& folder);
    void BuildLayout();

    Settings& settings_;
    Values values_;
    QButtonGroup* modeGroup_;
    QLineEdit* threadEdit_;
    QLineEdit* timeoutEdit_;
    QComboBox* folderList_;
    FolderBrowser browser_;
};
