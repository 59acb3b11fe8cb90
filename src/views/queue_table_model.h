#pragma once

#include <cstddef>

#include <QAbstractTableModel>
#include <QMetaType>
#include <QTimer>

#include "download/row_progress.h"

Q_DECLARE_METATYPE(RowProgress)

class QueueRowSource;

// The queue's rows as a table. Workers write the cells into the core at full speed; the model
// learns that something changed and repaints the changed rows at most once per flush interval.
class QueueTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueueTableModel)

public:
    // A fraction from 0 to 1 in the progress column while the row's picture is arriving.
    static constexpr int kProgressRole = Qt::UserRole + 1;
    // The row's RowProgress in the progress column, whatever its state.
    static constexpr int kRowProgressRole = Qt::UserRole + 2;
    // The row's RowStatus, as an int, in every column.
    static constexpr int kRowStatusRole = Qt::UserRole + 3;
    static constexpr int kFlushIntervalMs = 60;

    explicit QueueTableModel(QueueRowSource& source, QObject* parent = nullptr);

    // Any thread: schedules a flush on the model's thread.
    void ChangesPending();
    // Takes the core's changes and tells the views now.
    void Flush();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant ShownFraction(std::size_t row) const;
    // A finished or retrying row's progress word and every row's time in the window's language;
    // every other cell as the core wrote it.
    QString CellText(std::size_t row, int column) const;
    // A failed row tells why in every cell; the target cell also shows the whole path.
    QVariant ToolTip(std::size_t row, int column) const;
    void EmitChangedRows(std::vector<std::size_t>& rows);

    QueueRowSource& source_;
    std::size_t shownRows_ = 0;
    QTimer flushTimer_;
};
