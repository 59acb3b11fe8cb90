#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "app/vantrel_dlg.h"
#include "gui/screenshot.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "skin/norm_static.h"
#include "support/fake_desktop_services.h"
#include "support/queued_at.h"
#include "support/scripted_server.h"
#include "views/one_key_param_dlg.h"
#include "views/search_view.h"

// Settings, data and download folders live in a temporary home for the whole test program, so
// no test reads or writes the user's own. Set before the settings record computes its folders.
class TemporaryHome final : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        const QDir home(home_.path());
        home.mkpath(QStringLiteral("config"));
        home.mkpath(QStringLiteral("documents"));
        setenv("HOME", qPrintable(home.path()), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(home.filePath(QStringLiteral("config"))), 1);
        setenv("XDG_DATA_HOME", qPrintable(home.filePath(QStringLiteral("data"))), 1);
        setenv("XDG_DOCUMENTS_DIR", qPrintable(home.filePath(QStringLiteral("documents"))), 1);
    }

private:
    QTemporaryDir home_;
};

// A picture that takes a while: its body trickles in over about two seconds.
inline ScriptedServer::Reply SlowPicture() {
    ScriptedServer::Reply reply;
    const std::string body(20 * 1024, 'x');
    reply.pieces.push_back({"HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n"});
    for (std::size_t at = 0; at < body.size(); at += 1024) {
        reply.pieces.push_back({body.substr(at, 1024), std::chrono::milliseconds(100)});
    }
    return reply;
}

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

inline QAbstractButton* ButtonLabelled(QWidget& parent, const QString& text) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// The 其他设置 entry of the window's 选项设置 menu.
inline QAction* OtherSettingsAction(CVantrelDlg& window) {
    for (QAction* menu : window.Menu().actions()) {
        if (menu->text() == QStringLiteral("选项设置(&O)")) {
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == QStringLiteral("其他设置")) {
                    return action;
                }
            }
        }
    }
    return nullptr;
}

inline QString StatusText(const CVantrelDlg& window) {
    return window.StatusLine().text();
}

// Every status text given to the window, so a report that later texts replaced is still seen.
class StatusHistory {
public:
    explicit StatusHistory(CVantrelDlg& window) {
        QObject::connect(&window, &CVantrelDlg::statusTextSet, &window,
                         [this](const QString& text) { texts_.append(text); });
    }
    bool Saw(const QString& text) const { return texts_.contains(text); }
    bool SawStartOf(const QString& text) const {
        return std::any_of(texts_.begin(), texts_.end(),
                           [&text](const QString& seen) { return seen.startsWith(text); });
    }
    int Count(const QString& text) const { return int(texts_.count(text)); }
    void Clear() { texts_.clear(); }
    const QStringList& Texts() const { return texts_; }

private:
    QStringList texts_;
};

// The main window shown on screen, with the desktop recorded.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<CVantrelDlg>(desktop_);
        window_->move(320, 20);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        status_ = std::make_unique<StatusHistory>(*window_);
    }

    void TearDown() override { window_.reset(); }

    std::u16string DownloadFolderText() { return DownloadFolder(GetSettings()); }

    // Types the count into the one-key popup and starts it with the keyboard, as a user can.
    void OneKeyInWindow(int count) {
        CSearchView& albumView = window_->AlbumView();
        QTest::mouseClick(ButtonLabelled(albumView, QStringLiteral("一键下载")), Qt::LeftButton);
        COneKeyParamDlg& popup = albumView.OneKeyPopup();
        ASSERT_TRUE(WaitFor([&] { return popup.isVisible(); }));
        QLineEdit* field = popup.findChild<QLineEdit*>();
        field->selectAll();
        QTest::keyClicks(field, QString::number(count));
        QAbstractButton* start = ButtonLabelled(popup, QStringLiteral("开始"));
        ASSERT_NE(start, nullptr);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Space);
    }

    // A run's report counts as shown with the run's counts after it.
    bool StatusShown(const char* text) {
        const QString shown = QString::fromUtf8(text);
        return status_->Saw(shown) || status_->SawStartOf(shown + QStringLiteral("：完成 "));
    }

    FakeDesktopServices desktop_;
    std::unique_ptr<CVantrelDlg> window_;
    std::unique_ptr<StatusHistory> status_;
};
