/*
 * Narrows the queue to the rows in one chosen state. SetShown stores the choice and has the rows
 * filtered again; filterAcceptsRow fetches a row's RowProgress and lets Shows decide.
 */
#include "views/queue_state_filter.h"

#include "download/row_progress.h"
#include "views/queue_table_model.h"

QueueStateFilter::QueueStateFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void QueueStateFilter::SetShown(QueueShown shown) {
    if (shown == shown_) {
        return;
    }
    // Set before the refilter, which calls filterAcceptsRow and so reads shown_.
    shown_ = shown;
    invalidateRowsFilter();
}

bool QueueStateFilter::Shows(QueueShown shown, RowStatus status) {
    switch (shown) {
        case QueueShown::All:
            return true;
        case QueueShown::Downloading:
            return status == RowStatus::Running || status == RowStatus::Retrying;
        case QueueShown::Failed:
            return status == RowStatus::Failed;
        case QueueShown::Done:
            return status == RowStatus::Done;
        case QueueShown::Skipped:
            return status == RowStatus::Skipped;
    }
    return true;
}

bool QueueStateFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (shown_ == QueueShown::All) {
        return true;
    }
    // The model answers this role in the progress column only; from another column value() would
    // give a default RowProgress.
    const QModelIndex progress = sourceModel()->index(sourceRow, kProgressColumn, sourceParent);
    const auto row = progress.data(QueueTableModel::kRowProgressRole).value<RowProgress>();
    return Shows(shown_, row.status);
}
