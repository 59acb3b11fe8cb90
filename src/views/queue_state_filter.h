#pragma once

#include <QSortFilterProxyModel>

#include "download/row_status.h"

// Which rows the queue page shows, by their state.
enum class QueueShown { All, Downloading, Failed, Done, Skipped };

// The queue's rows of one state, in the queue's order. It reads each row's RowProgress from the
// source's progress column, so it never depends on how a state is worded.
class QueueStateFilter final : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueueStateFilter)

public:
    explicit QueueStateFilter(QObject* parent = nullptr);

    void SetShown(QueueShown shown);
    QueueShown Shown() const { return shown_; }
    static bool Shows(QueueShown shown, RowStatus status);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QueueShown shown_ = QueueShown::All;
};
