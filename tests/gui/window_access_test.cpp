#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "gui/main_window_fixture.h"
#include "settings/settings.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_tab_ctrl.h"
#include "support/queued_at.h"
#include "views/catalog_dlg.h"
#include "views/download_queue_view.h"
#include "views/search_view.h"
#include "views/set_basic_dlg.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// What a screen reader walking the window's tree finds reported as focused.
QStringList FocusedObjects(QAccessibleInterface* node) {
    QStringList found;
    if (node == nullptr) {
        return found;
    }
    if (node->state().focused) {
        found << QStringLiteral("%1 \"%2\"").arg(node->role()).arg(node->text(QAccessible::Name));
    }
    for (int i = 0; i < node->childCount(); ++i) {
        found << FocusedObjects(node->child(i));
    }
    return found;
}

class WindowAccessTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    QMenu* OpenPopupMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : window_.get(), key, modifiers);
    }
};

TEST_F(WindowAccessTest, AltAndEachTitlesKeyOpenItsMenu) {
    const struct {
        Qt::Key key;
        const char* firstItem;
    } menus[] = {{Qt::Key_D, "退出"}, {Qt::Key_O, "基本设置"}, {Qt::Key_H, "关于Vantrel(&A)..."}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.firstItem);
        PressKey(menu.key, Qt::AltModifier);
        ASSERT_TRUE(WaitFor([this] { return OpenPopupMenu() != nullptr; }, 5000));
        ASSERT_FALSE(OpenPopupMenu()->actions().isEmpty());
        EXPECT_EQ(OpenPopupMenu()->actions().constFirst()->text(),
                  QString::fromUtf8(menu.firstItem));
        SaveScreenshot(*window_, QStringLiteral("menu_access_key"));
        QTest::keyClick(OpenPopupMenu(), Qt::Key_Escape);
        if (OpenPopupMenu() == nullptr && window_->Menu().hasFocus()) {
            QTest::keyClick(&window_->Menu(), Qt::Key_Escape);
        }
        ASSERT_TRUE(WaitFor([this] { return OpenPopupMenu() == nullptr; }, 5000));
    }
}

TEST_F(WindowAccessTest, TabLeavesTheQueueListWhereTheArrowsMoveFromRowToRow) {
    for (int i = 1; i <= 3; ++i) {
        const std::u16string n = QString::number(i).toStdU16String();
        window_->AddDownload(QueuedAt(u"http://127.0.0.1:1/" + n + u".jpg", u"图" + n));
    }
    CLineColorListCtrl& list = window_->QueueView().List();
    ASSERT_TRUE(WaitFor([&] { return list.model()->rowCount() == 3; }));
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    list.setFocus(Qt::TabFocusReason);
    list.setCurrentIndex(list.model()->index(0, 0));
    PressKey(Qt::Key_Down);
    EXPECT_EQ(list.currentIndex().row(), 1);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(list.currentIndex().row(), 1);
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(list.hasFocus()) << "Tab went to another cell instead of the next control";
    PressKey(Qt::Key_Backtab);
    EXPECT_TRUE(list.hasFocus());
    SaveScreenshot(*window_, QStringLiteral("queue_keyboard"));
}

TEST_F(WindowAccessTest, TheWindowIsAFrameWithNamedPagesAndFieldsNamedByTheirLabels) {
    QAccessibleInterface* frame = Accessible(window_.get());
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_FALSE(Accessible(&window_->Tabs())->text(QAccessible::Name).isEmpty());
    QTabBar* bar = window_->Tabs().tabBar();
    const QPoint queueTab = bar->mapToGlobal(bar->tabRect(CVantrelDlg::kQueueTab).center());
    QAccessibleInterface* pointed = Accessible(bar)->childAt(queueTab.x(), queueTab.y());
    ASSERT_NE(pointed, nullptr);
    EXPECT_EQ(pointed->role(), QAccessible::PageTab);
    EXPECT_EQ(pointed->text(QAccessible::Name), QStringLiteral("下载队列"));

    QComboBox* barName = window_->AlbumView().findChild<QComboBox*>();
    ASSERT_NE(barName, nullptr);
    barName->setEditText(QStringLiteral("风景"));
    QAccessibleInterface* box = Accessible(barName);
    EXPECT_EQ(box->role(), QAccessible::ComboBox);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("贴吧名称"));
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("风景"));
    ASSERT_NE(box->actionInterface(), nullptr);
    EXPECT_TRUE(box->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));

    CSetBasicDlg settings(GetSettings(), window_.get());
    auto* folder = settings.findChild<QComboBox*>(QStringLiteral("folderList"));
    ASSERT_NE(folder, nullptr);
    folder->setEditText(QStringLiteral("/tmp/图片"));
    EXPECT_EQ(Accessible(folder)->text(QAccessible::Name), QStringLiteral("下载路径"));
    EXPECT_EQ(Accessible(folder)->text(QAccessible::Value), QStringLiteral("/tmp/图片"));

    CCatalogDlg catalogue(CatalogSource{
        [] {
            return std::vector<CatalogCategory>{{u"娱乐", 1, u"k", {{u"明星", 2, 1}}}};
        },
        [](const CatalogCategory&, const CatalogSubCategory&, std::int32_t page) {
            return BarListPage{{}, page};
        }});
    catalogue.show();
    ASSERT_TRUE(WaitFor([&] {
        return catalogue.findChild<QComboBox*>(QStringLiteral("subCategoryList"))->count() == 1;
    }));
    const struct {
        const char* object;
        const char* name;
        const char* value;
    } boxes[] = {{"categoryList", "贴吧分类", "娱乐"}, {"subCategoryList", "子分类", "明星"}};
    for (const auto& c : boxes) {
        QAccessibleInterface* list =
            Accessible(catalogue.findChild<QComboBox*>(QString::fromUtf8(c.object)));
        EXPECT_EQ(list->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(list->text(QAccessible::Value), QString::fromUtf8(c.value));
    }
    catalogue.reject();
}

TEST_F(WindowAccessTest, AfterSwitchingTabsOneObjectHasTheFocus) {
    QComboBox* barName = window_->AlbumView().findChild<QComboBox*>();
    ASSERT_TRUE(WaitFor([&] { return barName->hasFocus() || barName->lineEdit()->hasFocus(); }));
    QStringList focused = FocusedObjects(Accessible(window_.get()));
    ASSERT_EQ(focused.size(), 1) << focused.join(u',').toStdString();
    EXPECT_TRUE(focused[0].contains(QStringLiteral("贴吧名称"))) << focused[0].toStdString();

    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(window_->Tabs().currentIndex(), CVantrelDlg::kQueueTab);
    focused = FocusedObjects(Accessible(window_.get()));
    EXPECT_EQ(focused.size(), 1) << focused.join(u',').toStdString();

    // and back by the tab's own press action, as a screen reader switches
    QAccessibleInterface* tabs = Accessible(window_->Tabs().tabBar());
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->childCount(), 2);
    tabs->child(CVantrelDlg::kAlbumTab)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(window_->Tabs().currentIndex(), CVantrelDlg::kAlbumTab);
    focused = FocusedObjects(Accessible(window_.get()));
    EXPECT_EQ(focused.size(), 1) << focused.join(u',').toStdString();
}

}  // namespace
