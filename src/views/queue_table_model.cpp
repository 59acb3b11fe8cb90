/*
 * Presents the download queue to Qt's views as a table whose cells stay in the QueueRowSource.
 * ChangesPending starts a timer on the model's thread; when it fires, Flush takes the gathered
 * changes and announces them as a reset, as inserted rows or as changed cells. The views then call
 * data, which reads the source afresh. shownRows_ is the row count the views have been told, and
 * it changes only within Flush.
 */
#include "views/queue_table_model.h"

#include <algorithm>
#include <array>

#include <QCoreApplication>

#include "download/row_status.h"
#include "download/row_texts.h"
#include "views/failure_text.h"
#include "views/queue_row_source.h"

namespace {

// Looked up at each call, so the headings follow the translation installed at start.
QString Heading(std::size_t section) {
    // The section number indexes this array directly, so the order must match the column
    // constants. The macro only marks the texts for the translation tools.
    static constexpr std::array<const char*, kColumnCount> kHeadings = {
        QT_TRANSLATE_NOOP("QueueTableModel", "相册"),
        QT_TRANSLATE_NOOP("QueueTableModel", "任务"),
        QT_TRANSLATE_NOOP("QueueTableModel", "大小"),
        QT_TRANSLATE_NOOP("QueueTableModel", "速度"),
        QT_TRANSLATE_NOOP("QueueTableModel", "进度"),
        QT_TRANSLATE_NOOP("QueueTableModel", "用时"),
        QT_TRANSLATE_NOOP("QueueTableModel", "序号"),
        QT_TRANSLATE_NOOP("QueueTableModel", "目标文件")};
    return QCoreApplication::translate("QueueTableModel", kHeadings.at(section));
}

// The word a finished or retrying row's progress cell shows, told by its status; the core's own
// otherwise.
QString ProgressWord(const RowProgress& progress) {
    switch (progress.status) {
        case RowStatus::Done:
            return QCoreApplication::translate("QueueTableModel", "完成");
        case RowStatus::Failed:
            return QCoreApplication::translate("QueueTableModel", "失败");
        case RowStatus::Skipped:
            return QCoreApplication::translate("QueueTableModel", "跳过");
        case RowStatus::Retrying:
            return QCoreApplication::translate("QueueTableModel", "重试 %1/%2")
                .arg(progress.attempt)
                .arg(progress.attempts);
        // The empty string makes CellText fall back on the source's own text.
        default:
            return {};
    }
}

QString TimeText(double elapsedSeconds) {
    // the core's digits, so the Chinese cell reads as it always has
    return QCoreApplication::translate("QueueTableModel", "%1 秒")
        .arg(QString::fromStdU16String(row_texts::TwoDecimals(elapsedSeconds)));
}

}  // namespace

QueueTableModel::QueueTableModel(QueueRowSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &QueueTableModel::Flush);
}

// A QTimer may be started only from its own thread, hence the queued call. One still waiting when
// the model is destroyed is dropped.
void QueueTableModel::ChangesPending() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A running timer is left alone. Changes at 0, 20 and 50 ms share one flush at about
            // 60 ms; restarting it each time would put the repaint off for as long as changes kept
            // coming.
            if (!flushTimer_.isActive()) {
                flushTimer_.start();
            }
        },
        Qt::QueuedConnection);
}

void QueueTableModel::Flush() {
    // Flush may also be called directly; the changes a waiting timer was meant for are taken now.
    flushTimer_.stop();
    RowChanges changes = source_.TakeRowChanges();
    // Only a reset can lower shownRows_, since the path below handles growth alone. The views
    // reread everything after it, so the changed rows need no signal.
    if (changes.reset) {
        beginResetModel();
        shownRows_ = changes.rowCount;
        endResetModel();
        return;
    }
    // Kept from before the insertion to tell old rows from new. With 10 known rows and a count of
    // 12, rows 10 and 11 are inserted, and changed rows 3 and 10 are cut down to 3.
    const std::size_t knownRows = shownRows_;
    if (changes.rowCount > knownRows) {
        beginInsertRows(QModelIndex(), int(knownRows), int(changes.rowCount) - 1);
        shownRows_ = changes.rowCount;
        endInsertRows();
    }
    // rows inserted just now are read fresh anyway
    std::erase_if(changes.changedRows, [knownRows](std::size_t row) { return row >= knownRows; });
    EmitChangedRows(changes.changedRows);
}

void QueueTableModel::EmitChangedRows(std::vector<std::size_t>& rows) {
    if (rows.empty()) {
        return;
    }
    // save the overhead when most rows changed: one signal for the table
    if (rows.size() * 2 > shownRows_) {
        // With 20 shown rows, 10 changed ones still go out as runs, while 11 bring this single
        // signal.
        emit dataChanged(index(0, 0), index(int(shownRows_) - 1, kColumnCount - 1));
        return;
    }
    // Sorting makes neighbours adjacent for the loop below: rows 5, 2, 3 become 2, 3, 5 and give
    // the runs 2 to 3 and 5 to 5. A repeated row just stays in its run.
    std::sort(rows.begin(), rows.end());
    std::size_t first = rows.front();
    std::size_t last = first;
    // A run starts at the size column, so a change in a column before it would not be announced
    // here.
    auto emitRun = [this](std::size_t from, std::size_t to) {
        emit dataChanged(index(int(from), kSizeColumn), index(int(to), kTargetColumn));
    };
    for (std::size_t row : rows) {
        if (row > last + 1) {
            emitRun(first, last);
            first = row;
        }
        last = row;
    }
    emitRun(first, last);
}

int QueueTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shownRows_);
}

int QueueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant QueueTableModel::data(const QModelIndex& index, int role) const {
    // The source may already hold rows the views have not been told of; those are not answered
    // until Flush has inserted them.
    if (!index.isValid() || std::size_t(index.row()) >= shownRows_) {
        return {};
    }
    const auto row = std::size_t(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return CellText(row, index.column());
        case Qt::ToolTipRole:
            return ToolTip(row, index.column());
        case Qt::AccessibleDescriptionRole: {
            const QString reason = FailureText(source_.Failure(row));
            return reason.isEmpty() ? QVariant() : QVariant(reason);
        }
        case kProgressRole:
            return index.column() == kProgressColumn ? ShownFraction(row) : QVariant();
        case kRowProgressRole:
            return index.column() == kProgressColumn ? QVariant::fromValue(source_.Progress(row))
                                                     : QVariant();
        case kRowStatusRole:
            return static_cast<int>(source_.Progress(row).status);
        default:
            return {};
    }
}

QString QueueTableModel::CellText(std::size_t row, int column) const {
    if (column == kProgressColumn) {
        QString word = ProgressWord(source_.Progress(row));
        if (!word.isEmpty()) {
            return word;
        }
    }
    if (column == kTimeColumn) {
        return TimeText(source_.Progress(row).elapsedSeconds);
    }
    return QString::fromStdU16String(source_.CellText(row, column));
}

QVariant QueueTableModel::ToolTip(std::size_t row, int column) const {
    const QString reason = FailureText(source_.Failure(row));
    // the saved path is often wider than its column; the preview already names the task
    if (column == kTargetColumn) {
        const QString path = QString::fromStdU16String(source_.CellText(row, column));
        return reason.isEmpty() ? path : path + QLatin1Char('\n') + reason;
    }
    return reason.isEmpty() ? QVariant() : QVariant(reason);
}

// The test is on the optional, not on the number, so a fraction of 0 is still a value.
QVariant QueueTableModel::ShownFraction(std::size_t row) const {
    const std::optional<double> fraction = source_.Progress(row).ShownFraction();
    return fraction ? QVariant(*fraction) : QVariant();
}

QVariant QueueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headings go to the base class, which numbers them from 1. The range check also keeps
    // at() in Heading from throwing.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return Heading(std::size_t(section));
    }
    return {};
}
