#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemModel;
class QAbstractItemView;
class QModelIndex;

// Keeps the newest active row of a queue list in view while the list's picture transfers go on.
// A row is active while its RowProgress (in the model's progress column) reads running or
// retrying. Once the user scrolls the list or moves through it by keys, following holds off until
// the followed row is in view again, or until the next run begins.
class QueueFollower final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QueueFollower)

public:
    explicit QueueFollower(QAbstractItemView& list);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    bool IsHeldOff() const { return heldOff_; }
    // Call whenever the list is given another model.
    void ModelChanged();
    void RunBegins();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RowsChanged(const QModelIndex& first, const QModelIndex& last);
    void RowsInserted(const QModelIndex& parent, int first, int last);
    bool IsActive(int row) const;
    bool InView(const QModelIndex& index) const;
    void Follow(int newestActive);

    QAbstractItemView& list_;
    QPointer<QAbstractItemModel> model_;
    QPersistentModelIndex followed_;
    bool enabled_ = true;
    bool heldOff_ = false;
};
