/*
 * Paints the same cell with PlainTextDelegate and with QStyledItemDelegate and requires identical
 * images. Painted gives both the same style option, background and rectangle, so a difference
 * points to the delegate.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "skin/line_color_list_ctrl.h"
#include "views/plain_text_delegate.h"

namespace {

// The cell painted by a delegate, on the list's own background.
QImage Painted(const QAbstractItemDelegate& delegate, const CLineColorListCtrl& list,
               const QModelIndex& index, QStyle::State extraState) {
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.widget = &list;
    option.rect = list.visualRect(index);
    option.state |= extraState;
    option.textElideMode = list.textElideMode();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The image covers the whole viewport because option.rect is in viewport coordinates; the cell
    // is cut out at the end.
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(list.palette().color(QPalette::Base));
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image.copy(option.rect);
}

TEST(PlainTextDelegateTest, PaintsCellsAsTheStyleDoes) {
    // Two columns, since a lone column would be the last one and be stretched past the 100 pixels
    // that make the long texts too wide.
    QStandardItemModel model(1, 2);
    CLineColorListCtrl list;
    list.setModel(&model);
    list.resize(400, 200);
    // the last column stretches to the list's width
    list.setColumnWidth(0, 100);
    const QStyledItemDelegate styled;
    const PlainTextDelegate plain(nullptr);
    struct Case {
        const char* text;
        QStyle::State state;
    };
    // The long texts exercise eliding, the states selection and focus, and the last case a cell
    // with no text.
    const Case cases[] = {
        {"0KB", QStyle::State_None},
        {"0.00 秒", QStyle::State_None},
        {"正在下载的相册标题比这一列还要宽得多", QStyle::State_None},
        {"/tmp/a/very/long/folder/and/picture.jpg", QStyle::State_None},
        {"图片 12", QStyle::State_Selected},
        {"图片 12", QStyle::State_HasFocus},
        {"", QStyle::State_None},
    };
    for (const Case& c : cases) {
        model.setData(model.index(0, 0), QString::fromUtf8(c.text));
        const QModelIndex index = model.index(0, 0);
        EXPECT_EQ(Painted(plain, list, index, c.state), Painted(styled, list, index, c.state))
            << c.text;
    }
}

}  // namespace
