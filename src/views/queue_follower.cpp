#include "views/queue_follower.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include "download/row_progress.h"
#include "views/queue_table_model.h"

QueueFollower::QueueFollower(QAbstractItemView& list) : QObject(&list), list_(list) {
    // every move of the scroll bar the user makes: a drag, a click, the wheel
    connect(list_.verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { heldOff_ = true; });
    list_.viewport()->installEventFilter(this);
    list_.installEventFilter(this);
    ModelChanged();
}

void QueueFollower::SetEnabled(bool enabled) {
    enabled_ = enabled;
    heldOff_ = false;
}

void QueueFollower::ModelChanged() {
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = list_.model();
    followed_ = QPersistentModelIndex();
    heldOff_ = false;
    if (!model_) {
        return;
    }
    connect(model_, &QAbstractItemModel::dataChanged, this, &QueueFollower::RowsChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &QueueFollower::RowsInserted);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { heldOff_ = false; });
}

void QueueFollower::RunBegins() {
    heldOff_ = false;
}

bool QueueFollower::eventFilter(QObject* watched, QEvent* event) {
    // the type first: while the list is being destroyed its viewport may already be gone, and
    // neither a wheel nor a key comes then
    if (event->type() == QEvent::Wheel && watched == list_.viewport()) {
        heldOff_ = true;
    } else if (event->type() == QEvent::KeyPress && watched == &list_) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                heldOff_ = true;
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QueueFollower::RowsChanged(const QModelIndex& first, const QModelIndex& last) {
    for (int row = last.row(); row >= first.row(); --row) {
        if (IsActive(row)) {
            Follow(row);
            return;
        }
    }
    Follow(-1);
}

void QueueFollower::RowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) {
        return;
    }
    for (int row = last; row >= first; --row) {
        if (IsActive(row)) {
            Follow(row);
            return;
        }
    }
}

bool QueueFollower::IsActive(int row) const {
    const QModelIndex progress = model_->index(row, kProgressColumn);
    const RowStatus status =
        progress.data(QueueTableModel::kRowProgressRole).value<RowProgress>().status;
    return status == RowStatus::Running || status == RowStatus::Retrying;
}

// Only the rows matter: the user may have scrolled sideways to other columns.
bool QueueFollower::InView(const QModelIndex& index) const {
    const QRect cell = list_.visualRect(index);
    const int middle = cell.center().y();
    return cell.isValid() && middle >= 0 && middle < list_.viewport()->height();
}

// newestActive is the newest active row among those that changed, or -1 when none of them is.
void QueueFollower::Follow(int newestActive) {
    if (!enabled_ || !model_) {
        return;
    }
    // the followed row still going is newer than any active row before it
    const bool keep =
        followed_.isValid() && followed_.row() > newestActive && IsActive(followed_.row());
    if (!keep && newestActive >= 0) {
        followed_ = model_->index(newestActive, 0);
    }
    if (!followed_.isValid()) {
        return;
    }
    if (heldOff_ && InView(followed_)) {
        heldOff_ = false;
    }
    if (!heldOff_ && !InView(followed_)) {
        // up or down only, leaving the columns the user scrolled to
        QScrollBar* across = list_.horizontalScrollBar();
        const int columns = across->value();
        list_.scrollTo(followed_, QAbstractItemView::EnsureVisible);
        across->setValue(columns);
    }
}
