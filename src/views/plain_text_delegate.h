#pragma once

#include <QStyledItemDelegate>

// Paints cells that hold nothing but one line of text, as the style would, from a single layout
// of the text: the style lays each cell out three times over, and a screen of queue rows then
// keeps the user-interface thread for longer than a frame. Any other cell is left to the style.
class PlainTextDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTextDelegate)

public:
    explicit PlainTextDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
