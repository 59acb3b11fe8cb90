/*
 * Checks that message boxes are large enough for their text. ShownBoxes replaces the handler of
 * SkinnedMessageBox, so a box the program asks for is built, shown, measured against its label and
 * answered with OK, without waiting for a user. The tests cause prompts through real dialogs or
 * MessageBoxW, then ExpectWhole compares the number of boxes and requires every overflow to be 0.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_checks.h"
#include "gui/main_window_fixture.h"
#include "settings/settings.h"
#include "skin/skinned_message_box.h"
#include "views/catalog_dlg.h"
#include "views/one_key_param_dlg.h"
#include "views/search_view.h"
#include "views/set_basic_dlg.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// How much of its text a shown box's label leaves out, in pixels: 0 when all of it shows.
struct Fit {
    QString text;
    int missingWidth = 0;
    int missingHeight = 0;
};

Fit MeasureShownBox(QMessageBox& box) {
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    EXPECT_NE(label, nullptr);
    if (label == nullptr) {
        return {};
    }
    const QRect room = label->contentsRect();
    const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
    // Lays the text out in the label's width with 10000 pixels of height to spare, so the result
    // is the room it needs, not the room it has. With 57 pixels needed and 40 there, missingHeight
    // is 17; spare room counts as 0.
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), flags, label->text());
    SaveScreenshot(box, QStringLiteral("message_box_%1").arg(label->text().size()));
    return {label->text(), std::max(0, needed.width() - room.width()),
            std::max(0, needed.height() - room.height())};
}

// Shows every box the program asks for as the real skinned box, measures it and closes it.
class ShownBoxes {
public:
    // SetHandler returns the handler it replaces, which the destructor puts back. The lambda
    // captures this, hence no copying.
    ShownBoxes()
        : previous_(SkinnedMessageBox::SetHandler(
              [this](QWidget* parent, const SkinnedMessageBox::Request& request) {
                  const auto box = SkinnedMessageBox::Build(parent, request);
                  fits_.append(MeasureShownBox(*box));
                  return QMessageBox::Ok;
              })) {}
    ~ShownBoxes() { SkinnedMessageBox::SetHandler(std::move(previous_)); }
    ShownBoxes(const ShownBoxes&) = delete;
    ShownBoxes& operator=(const ShownBoxes&) = delete;

    const QList<Fit>& Fits() const { return fits_; }

private:
    // Declared before previous_, whose initialiser installs the handler that appends here, so the
    // list exists by then.
    QList<Fit> fits_;
    SkinnedMessageBox::Handler previous_;
};

void ExpectWhole(const QList<Fit>& fits, qsizetype count) {
    // Without the count, a prompt that never appeared would pass unnoticed.
    ASSERT_EQ(fits.size(), count);
    for (const Fit& fit : fits) {
        EXPECT_EQ(fit.missingWidth, 0) << fit.text.toStdString();
        EXPECT_EQ(fit.missingHeight, 0) << fit.text.toStdString();
    }
}

template <typename Widget>
Widget& Child(QWidget& parent, const char* name) {
    auto* child = parent.findChild<Widget*>(QString::fromUtf8(name));
    if (child == nullptr) {
        // Callers get a reference, so a missing child throws, which GoogleTest reports as a
        // failure.
        throw std::logic_error(name);
    }
    return *child;
}

using MessageBoxFitTest = dialog_checks::StyledDialogTest;

TEST_F(MessageBoxFitTest, EveryRangePromptShowsItsWholeText) {
    ShownBoxes boxes;

    CSetBasicDlg basic(GetSettings());
    basic.show();
    Child<QLineEdit>(basic, "threadEdit").setText(QStringLiteral("16"));
    Child<QPushButton>(basic, "okButton").click();
    // 5 clears the first error, so the second click gets as far as the timeout field; left at 16,
    // it would repeat the thread prompt and the total would still be 5.
    Child<QLineEdit>(basic, "threadEdit").setText(QStringLiteral("5"));
    Child<QLineEdit>(basic, "timeoutEdit").setText(QStringLiteral("9"));
    Child<QPushButton>(basic, "okButton").click();

    COneKeyParamDlg oneKey;
    oneKey.show();
    Child<QLineEdit>(oneKey, "countEdit").setText(QStringLiteral("0"));
    Child<QPushButton>(oneKey, "startButton").click();

    CSearchView albums;
    albums.show();
    for (QLineEdit* edit : albums.findChildren<QLineEdit*>()) {
        if (edit->accessibleName() == QStringLiteral("当前第")) {
            edit->setText(QStringLiteral("十"));
        }
    }
    QTest::mouseClick(ButtonLabelled(albums, QStringLiteral("下一页")), Qt::LeftButton);

    CCatalogDlg catalogue(CatalogSource{[] { return std::vector<CatalogCategory>(); },
                                        [](const CatalogCategory&, const CatalogSubCategory&,
                                           std::int32_t) { return BarListPage(); }});
    catalogue.show();
    Child<QLineEdit>(catalogue, "pageEdit").setText(QStringLiteral("x"));
    Child<QPushButton>(catalogue, "nextButton").click();

    // One prompt each for threads, timeout, one-key count, album page and catalogue page.
    ExpectWhole(boxes.Fits(), 5);
}

TEST_F(MessageBoxFitTest, LongAndShortMessagesShowWhole) {
    ShownBoxes boxes;
    CGrayDialogEx dialog;
    const QString texts[] = {QStringLiteral("请选择贴吧"), QStringLiteral("文件名前缀太长"),
                             QString(120, u'长')};
    for (const QString& text : texts) {
        dialog.MessageBoxW(text, QString(), QMessageBox::Critical);
    }
    ExpectWhole(boxes.Fits(), std::size(texts));
}

}  // namespace
