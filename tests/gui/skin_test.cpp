/*
 * Checks how the skinned dialogs, buttons, lists and message boxes behave, by driving them with
 * clicks, keys and direct calls. Colours are checked either through the list model's roles or by
 * reading pixels from a grabbed picture. Where code would open a message box, a ScopedRecorder in
 * scope collects the request and answers it, so it has to exist before the call that prompts. Two
 * small subclasses override virtual steps and count how often they run, which shows when the base
 * classes call them. The last test puts most of the widgets in one dialog for a screenshot.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialog_checks.h"
#include "skin/color_list_ctrl.h"
#include "skin/draw_button.h"
#include "skin/gray_dialog_ex.h"
#include "skin/horizontal_rule.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_button.h"
#include "skin/norm_static.h"
#include "skin/norm_tab_ctrl.h"
#include "skin/skin_color.h"
#include "skin/skinned_message_box.h"
#include "skin/vantrel_style.h"

namespace {

using SkinTest = dialog_checks::StyledDialogTest;

// Counts how many pixels inside the rectangle are clearly red.
int RedPixels(const QImage& image, const QRect& area) {
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the <=
    // in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The comparison adds 0 or 1. Pure red counts, while a pale edge pixel of smoothed
            // text such as (255, 128, 128) does not.
            count += pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
        }
    }
    return count;
}

// In 0xFFFBF0 the lowest byte F0 is red, FB is green and FF is blue, the reverse of the usual
// RRGGBB reading. The unequal bytes matter, since a grey would pass in either order.
TEST_F(SkinTest, ColoursAreGivenWithRedInTheLowestByte) {
    EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromBgr(0xFFFBF0), QColor(0xF0, 0xFB, 0xFF));
    EXPECT_EQ(ColorFromBgr(0xF1DCAF), QColor(0xAF, 0xDC, 0xF1));
}

TEST_F(SkinTest, DialogPaintsItsBackgroundAndFrameColours) {
    CGrayDialogEx dialog(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    dialog.SetBackgroundColor(0xFFFBF0);
    dialog.SetBorderColor(0x0000FF);
    dialog.SetBorderFrameColor(0xF1DCAF);
    dialog.resize(80, 50);
    // grab() paints the dialog into a picture without showing it. At 80 by 50 the last pixel is
    // (79, 49).
    const QImage image = dialog.grab().toImage();
    // The outermost pixels take the frame colour, the band inside them (here at x = 2) the border
    // colour, and the middle the background. Three different colours make a mix-up of the setters
    // visible.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0xAF, 0xDC, 0xF1));
    EXPECT_EQ(image.pixelColor(79, 49), QColor(0xAF, 0xDC, 0xF1));
    EXPECT_EQ(image.pixelColor(2, 25), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 25), QColor(0xF0, 0xFB, 0xFF));
}

// ReadIntField gives the number, or nullopt after prompting the user, so a caller has only to stop
// on nullopt.
TEST_F(SkinTest, WholeNumberFieldsAcceptTheirRangeAndPromptOtherwise) {
    struct Case {
        const char* typed;
        std::optional<int> expected;
    };
    // Both ends of 1 to 15 are tried along with their neighbours 0 and 16. Spaces around a number
    // are ignored, a trailing letter is not, and 99999999999, too large for an int, is refused and
    // not wrapped round to some other number.
    const Case cases[] = {{"1", 1},
                          {"15", 15},
                          {" 7 ", 7},
                          {"0", std::nullopt},
                          {"16", std::nullopt},
                          {"1a", std::nullopt},
                          {"", std::nullopt},
                          {"99999999999", std::nullopt}};
    CGrayDialogEx dialog;
    QLineEdit edit(&dialog);
    dialog.show();
    for (const Case& item : cases) {
        // One recorder per case, so an accepted number can be shown to have raised no box at all.
        SkinnedMessageBox::ScopedRecorder boxes;
        edit.setText(QString::fromUtf8(item.typed));
        EXPECT_EQ(dialog.ReadIntField(edit, 1, 15), item.expected) << item.typed;
        if (item.expected) {
            EXPECT_TRUE(boxes.Texts().isEmpty()) << item.typed;
        } else {
            EXPECT_EQ(boxes.Texts(),
                      QStringList{QStringLiteral("请输入一个介于 1 和 15 之间的整数。")})
                << item.typed;
            // The refused text is left selected for retyping. For the empty entry both sides are
            // empty strings.
            EXPECT_EQ(edit.selectedText(), edit.text());
        }
    }
    SkinnedMessageBox::ScopedRecorder boxes;
    edit.setText(QStringLiteral("x"));
    // With no range given the prompt names no limits, and negative numbers are accepted.
    EXPECT_EQ(dialog.ReadIntField(edit), std::nullopt);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("请输入一个整数。")});
    edit.setText(QStringLiteral("-3"));
    EXPECT_EQ(dialog.ReadIntField(edit), -3);
}

// OK first checks what was typed, as the settings dialogs do.
class CheckingDialog final : public CGrayDialogEx {
public:
    // Counts calls of accept(). The test expects exactly one per OK, so a button connected twice
    // would show up as 2.
    int checks = 0;

    CheckingDialog() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        // addLayout hands the row to the dialog's layout, and the buttons are found later by their
        // object names.
        layout->addLayout(MakeOkCancelRow().layout);
    }
    CNormButton* Button(const char* name) {
        return findChild<CNormButton*>(QString::fromUtf8(name));
    }
    // The buttons reach this override only if the row calls accept() virtually on the dialog. The
    // base call then closes the dialog with Accepted; a derived dialog that finds bad input can
    // leave it out and stay open.
    void accept() override {
        ++checks;
        CGrayDialogEx::accept();
    }
};

TEST_F(SkinTest, TheOkCancelRowReachesTheDialogsOwnOkAndCancelRejects) {
    // Presses through the accessibility interface, as a screen reader does, with no mouse or key
    // event involved.
    const auto press = [](QWidget* button) {
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
    };
    // The way is only used in failure messages. The result also decides how many accept() calls
    // are expected.
    struct Case {
        const char* way;
        std::function<void(CheckingDialog&)> act;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {"OK clicked",
         [](CheckingDialog& d) { QTest::mouseClick(d.Button("okButton"), Qt::LeftButton); },
         QDialog::Accepted},
        {"Enter in the field, OK the default",
         [](CheckingDialog& d) { QTest::keyClick(d.findChild<QLineEdit*>(), Qt::Key_Return); },
         QDialog::Accepted},
        {"OK pressed as an accessible action",
         [&](CheckingDialog& d) { press(d.Button("okButton")); }, QDialog::Accepted},
        {"Cancel clicked",
         [](CheckingDialog& d) { QTest::mouseClick(d.Button("cancelButton"), Qt::LeftButton); },
         QDialog::Rejected},
        {"Space on Cancel",
         [](CheckingDialog& d) { QTest::keyClick(d.Button("cancelButton"), Qt::Key_Space); },
         QDialog::Rejected},
    };
    for (const Case& item : cases) {
        // A new dialog for each way, so the count starts at 0 and no earlier result is left over.
        CheckingDialog dialog;
        // open() returns at once, unlike exec(), which would block here before anything could be
        // pressed.
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.Button("okButton")->text(), QStringLiteral("确定"));
        EXPECT_EQ(dialog.Button("cancelButton")->text(), QStringLiteral("取消"));
        item.act(dialog);
        // Waits instead of looking straight away, since a press may take effect only once the
        // event loop has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); })) << item.way;
        EXPECT_EQ(dialog.result(), item.result) << item.way;
        // Cancel must not go through accept() at all, or it would run the checks on half-typed
        // input.
        EXPECT_EQ(dialog.checks, item.result == QDialog::Accepted ? 1 : 0) << item.way;
    }
}

// While a recorder is in scope MessageBoxW returns without waiting: Ok when no buttons are named,
// Yes for a Yes or No question. Code under test therefore goes on as if the user had agreed.
TEST_F(SkinTest, MessageBoxRequestsReachTheHandler) {
    SkinnedMessageBox::ScopedRecorder boxes;
    CGrayDialogEx dialog;
    EXPECT_EQ(dialog.MessageBoxW(QStringLiteral("文件名前缀太长"), QStringLiteral("Vantrel"),
                                 QMessageBox::Critical),
              QMessageBox::Ok);
    EXPECT_EQ(dialog.MessageBoxW(QStringLiteral("继续?"), QString(), QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No),
              QMessageBox::Yes);
    ASSERT_EQ(boxes.Requests().size(), 2);
    EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral("Vantrel"));
    EXPECT_EQ(boxes.Requests()[0].icon, QMessageBox::Critical);
    // The empty caption is passed on as it is; the program's name is filled in when the real box
    // is built.
    EXPECT_TRUE(boxes.Requests()[1].caption.isEmpty());
}

TEST_F(SkinTest, RealMessageBoxNamesTheProgramWhenGivenNoCaption) {
    // Build only makes the box and starts no event loop, so its title and buttons can be read
    // without anyone answering it.
    const auto box = SkinnedMessageBox::Build(
        nullptr, {QStringLiteral("请选择贴吧"), QString(), QMessageBox::Warning, QMessageBox::Ok});
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Vantrel"));
    EXPECT_EQ(box->text(), QStringLiteral("请选择贴吧"));
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    SaveScreenshot(*box, QStringLiteral("skinned_message_box"));
}

// Colours ticked rows the way the album list does, from its own custom-draw step.
class TickColouredList final : public CColorListCtrl {
public:
    // Counts runs of the custom-draw step, to tell whether reading or painting causes any.
    int steps = 0;

    // Three albums with check boxes, as the album list shows them.
    TickColouredList() {
        SetCheckBoxes(true);
        InsertColumn(0, QStringLiteral("名称"), 100);
        InsertColumn(1, QStringLiteral("相片数"), 50);
        // The counts in the second column are 0, 10 and 20, and each row starts unticked.
        for (int row = 0; row < 3; ++row) {
            InsertItem(row, QStringLiteral("%1.相册").arg(row + 1));
            SetItemText(row, 1, QString::number(row * 10));
        }
    }

protected:
    // Decides both colours of a row from its tick. The colours are stored in the list's table, and
    // the tests expect them there right after a tick, before any painting.
    void OnNMCustomdraw(int row) override {
        ++steps;
        SetRowColors(row, {0x000000, GetCheck(row) ? 0xE7E7E7u : 0xFFFFFFu});
    }
};

TEST_F(SkinTest, ListRowsTakeTheirColoursFromTheTable) {
    TickColouredList list;
    // The spy has to be connected before the tick it is to catch. The signal carries the row and
    // its new state.
    QSignalSpy checks(&list, &CColorListCtrl::checkChanged);
    list.SetCheck(1, true);
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks[0][0].toInt(), 1);
    EXPECT_TRUE(checks[0][1].toBool());

    // Asks the model for the same role the views paint from, so no window is needed.
    const auto background = [&](int row, int column) {
        return list.model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };
    // The tick sits in the first column, but the colour covers the whole row, so the second column
    // is checked too.
    EXPECT_EQ(background(1, 1), QColor(0xE7, 0xE7, 0xE7));
    EXPECT_EQ(background(0, 0), QColor(0xFF, 0xFF, 0xFF));
    list.SetCheck(1, false);
    EXPECT_EQ(background(1, 0), QColor(0xFF, 0xFF, 0xFF));

    CColorListCtrl plain;
    plain.InsertColumn(0, QStringLiteral("名称"), 100);
    plain.InsertItem(0, QStringLiteral("a"));
    // With no override and no colours set, the role is invalid, which leaves the view to its
    // ordinary colours.
    EXPECT_FALSE(plain.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    // The first colour is for the text and the second for the background.
    plain.SetRowColors(0, {0x0000FF, 0xFFFBF0});
    EXPECT_EQ(plain.model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    plain.DeleteAllItems();
    // Clearing the list clears its colours too, and asking for a row that is gone gives an empty
    // optional.
    EXPECT_FALSE(plain.GetRowColors(0).has_value());
}

// Colours belong to a row and not to its position, and they are worked out when the list changes.
// If painting did that work, each repaint could change the model while it was being read.
TEST_F(SkinTest, ListColoursGoWithTheirRowsAndPaintingOnlyReads) {
    TickColouredList list;
    list.SetCheck(1, true);
    list.SetView(CColorListCtrl::View::Report);
    list.resize(200, 120);
    const auto background = [&](int row, int column) {
        return list.model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    };

    // Taken after the set-up, so only steps caused by the reads and the grab below would raise the
    // count.
    const int steps = list.steps;
    EXPECT_EQ(background(1, 1), QColor(0xE7, 0xE7, 0xE7));
    list.grab();
    EXPECT_EQ(list.steps, steps) << "reading and painting the rows runs no custom-draw step";

    // Row 0 goes, so the ticked row moves from 1 to 0 and the last from 2 to 1. Colours kept by
    // position would leave the grey on the wrong row.
    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(background(0, 0), QColor(0xE7, 0xE7, 0xE7)) << "the ticked row keeps its colours";
    EXPECT_EQ(background(0, 1), QColor(0xE7, 0xE7, 0xE7));
    EXPECT_EQ(background(1, 1), QColor(0xFF, 0xFF, 0xFF));
    // Row 1 is now the former row 2; a tick after the deletion must colour the row at its new
    // place.
    list.SetCheck(1, true);
    EXPECT_EQ(background(1, 0), QColor(0xE7, 0xE7, 0xE7));
}

TEST_F(SkinTest, ListKeepsItsCellsAcrossBothViews) {
    CColorListCtrl list;
    list.SetCheckBoxes(true);
    list.InsertColumn(0, QStringLiteral("名称"), 100);
    list.InsertColumn(1, QStringLiteral("地址"), 200);
    // Position 5 is past the end of an empty list, so the row goes in at 0 and that index is
    // returned. Callers should use the returned index. The next insert at 0 then pushes "first"
    // down to row 1.
    EXPECT_EQ(list.InsertItem(5, QStringLiteral("first")), 0);
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("second")), 0);
    list.SetItemText(1, 1, QStringLiteral("http://127.0.0.1/a.jpg"));
    list.SetItemData(1, 1);
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("first"));
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("http://127.0.0.1/a.jpg"));
    EXPECT_EQ(list.GetItemData(1), 1);
    // A row's data is 0 until it is set.
    EXPECT_EQ(list.GetItemData(0), 0);
    // Reading a row that does not exist gives an empty string.
    EXPECT_EQ(list.GetItemText(7, 0), QString());
    list.SetView(CColorListCtrl::View::Report);
    EXPECT_EQ(list.currentView(), list.reportView());
    // The rows were added before the switch, and the report view has both because the cells live
    // in the model and not in a view.
    EXPECT_EQ(list.reportView()->model()->rowCount(), 2);
    list.SetAccessibleName(QStringLiteral("相册"));
    // The name given to the list has to reach the inner view as well, since that is the widget in
    // use.
    EXPECT_EQ(list.reportView()->accessibleName(), QStringLiteral("相册"));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST_F(SkinTest, QueueListDrawsMatchingCellsOfAColumnInTheirColour) {
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("文件")});
    constexpr int kStateRole = Qt::UserRole + 1;
    // setItem takes ownership of the cell made here, so the model frees it.
    const auto item = [](const char* text, int state) {
        auto* cell = new QStandardItem(QString::fromUtf8(text));
        cell->setData(state, kStateRole);
        return cell;
    };
    model.setItem(0, 0, item("失败", 3));
    model.setItem(1, 0, item("完成", 2));
    // Same text and same state as the coloured cell, but in the other column, to show that the
    // rule is limited to its column.
    model.setItem(0, 1, item("失败", 3));
    CLineColorListCtrl list;
    list.setModel(&model);
    // Reads as: in column 0, where the role holds 3, draw the text in red.
    list.SetColumnColor(0, kStateRole, 3, 0x0000FF);
    list.resize(300, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The viewport is grabbed, not the whole list, because visualRect gives viewport coordinates,
    // which leave out the header.
    const QImage image = list.viewport()->grab().toImage();
    // The number of red pixels depends on the font, so a low limit is used; the other two cells
    // must have none.
    EXPECT_GT(RedPixels(image, list.visualRect(model.index(0, 0))), 5);
    EXPECT_EQ(RedPixels(image, list.visualRect(model.index(1, 0))), 0);
    EXPECT_EQ(RedPixels(image, list.visualRect(model.index(0, 1))), 0);
}

TEST_F(SkinTest, DrawButtonIsNamedByItsTextAndClicks) {
    CDrawButton button(QStringLiteral("X"));
    ASSERT_TRUE(button.LoadBitmaps(
        QStringLiteral(":/skin/close_up.png"), QStringLiteral(":/skin/close_down.png"),
        QStringLiteral(":/skin/close_focus.png"), QStringLiteral(":/skin/close_up.png")));
    // A picture that cannot be loaded is reported by the return value.
    EXPECT_FALSE(
        button.LoadBitmaps(QStringLiteral(":/skin/none.png"), QString(), QString(), QString()));
    // Loaded again after the failed call, so the checks below do not depend on what that call left
    // behind.
    button.LoadBitmaps(
        QStringLiteral(":/skin/close_up.png"), QStringLiteral(":/skin/close_down.png"),
        QStringLiteral(":/skin/close_focus.png"), QStringLiteral(":/skin/close_up.png"));
    // The button takes its size from the pictures. Its text stays set, which gives the picture
    // button a name for screen readers.
    EXPECT_EQ(button.sizeHint(), QSize(16, 16));
    EXPECT_EQ(button.text(), QStringLiteral("X"));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// Mostly there for the picture: widgets in their normal, ticked, default and disabled looks side
// by side. Only the accessible names are checked by code.
TEST_F(SkinTest, SampleDialogShowsTheWholeSkin) {
    CGrayDialogEx dialog;
    dialog.setWindowTitle(QStringLiteral("基本设置"));
    auto* tabs = new CNormTabCtrl(&dialog);
    tabs->SetBackgroundColor(0xF0F0F0);
    auto* page = new QWidget();
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("下载参数设置"), page);
    auto* groupLayout = new QHBoxLayout(group);
    auto* label = new QLabel(QStringLiteral("线程数(1-15)"), group);
    auto* edit = new QLineEdit(QStringLiteral("5"), group);
    // The buddy link gives the field its accessible name, since the field has no caption of its
    // own; the check near the end relies on it.
    label->setBuddy(edit);
    groupLayout->addWidget(label);
    groupLayout->addWidget(edit);
    auto* combo = new QComboBox(group);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("/home/user/图片"), QStringLiteral("/tmp")});
    groupLayout->addWidget(combo, 1);
    pageLayout->addWidget(group);
    auto* options = new QHBoxLayout();
    auto* radio = new QRadioButton(QStringLiteral("缩略图方式"), page);
    radio->setChecked(true);
    options->addWidget(radio);
    options->addWidget(new QRadioButton(QStringLiteral("列表方式"), page));
    auto* check = new QCheckBox(QStringLiteral("全选"), page);
    check->setChecked(true);
    options->addWidget(check);
    pageLayout->addLayout(options);
    pageLayout->addWidget(MakeHorizontalRule(page));
    auto* list = new CColorListCtrl(page);
    list->SetCheckBoxes(true);
    list->SetGridLines(true);
    list->InsertColumn(0, QStringLiteral("名称"), 120);
    list->InsertColumn(1, QStringLiteral("相片数"), 60);
    list->InsertColumn(2, QStringLiteral("地址"), 200);
    for (int row = 0; row < 3; ++row) {
        list->InsertItem(row, QStringLiteral("%1.风景相册").arg(row + 1));
        list->SetItemText(row, 1, QString::number(30 + row));
        list->SetItemText(row, 2, QStringLiteral("http://127.0.0.1:8081/cover/%1.jpg").arg(row));
        // Rows 0 and 2 are ticked and row 1 is not. The colours are set by hand to match, because
        // a plain list has no custom-draw step of its own to do it.
        list->SetCheck(row, row != 1);
        list->SetRowColors(row, {0x000000, row != 1 ? 0xE7E7E7u : 0xFFFFFFu});
    }
    list->SetView(CColorListCtrl::View::Report);
    pageLayout->addWidget(list);
    tabs->InsertItem(0, page, QStringLiteral("贴吧"));
    tabs->InsertItem(1, new QWidget(), QStringLiteral("下载队列"));
    auto* status = new CNormStatic(QStringLiteral("添加完成，开始下载"), &dialog);
    auto* buttons = new QHBoxLayout();
    // The stretch of 1 gives the status text the spare width and keeps the buttons together at the
    // right.
    buttons->addWidget(status, 1);
    auto* ok = new CNormButton(QStringLiteral("确定"), &dialog);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(new CNormButton(QStringLiteral("取消"), &dialog));
    auto* disabled = new CNormButton(QStringLiteral("下一页"), &dialog);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    dialog.resize(520, 360);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The button is named by its own text and the field by its label, so both ways of getting a
    // name are covered.
    EXPECT_EQ(dialog_checks::AccessibleName(ok), QStringLiteral("确定"));
    EXPECT_EQ(dialog_checks::AccessibleName(edit), QStringLiteral("线程数(1-15)"));
    SaveScreenshot(dialog, QStringLiteral("skin_sample"));
}

}  // namespace
