/*
 * Formats a run's end as text and appends it to the log, building the entry before the mutex is
 * taken and holding the mutex over folder, rotation and write, so that entries from several
 * threads do not mix.
 */
#include "app/run_log.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/to_qstring.h"
#include "views/failure_text.h"

RunLog::RunLog(QString path, qint64 limitBytes) : path_(std::move(path)), limitBytes_(limitBytes) {}

bool RunLog::Append(const QString& runLine, const RunEnded& ended, const QDateTime& at) {
    const QByteArray entry = EntryText(runLine, ended, at).toUtf8();
    std::lock_guard lock(mutex_);
    if (!QDir().mkpath(QFileInfo(path_).path())) {
        return false;
    }
    // The size is in UTF-8 bytes, as on disk. Rotation comes before the open, so the entry lands
    // in the new file.
    RotateIfFull(entry.size());
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    return file.write(entry) == entry.size();
}

bool RunLog::Ensure() {
    std::lock_guard lock(mutex_);
    QFile file(path_);
    return QDir().mkpath(QFileInfo(path_).path()) &&
           file.open(QIODevice::WriteOnly | QIODevice::Append);
}

QString RunLog::EntryText(const QString& runLine, const RunEnded& ended,
                          const QDateTime& at) const {
    QString text = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + runLine + u'\n';
    for (const RunFailure& failure : ended.failures) {
        text += QCoreApplication::translate("RunLog", "  失败 [%1] %2  %3  %4\n")
                    .arg(failure.sequenceNumber)
                    .arg(ToQString(failure.description), ToQString(failure.pictureUrl),
                         FailureText(failure.reason));
    }
    // With 12 failed and 10 listed, the entry ends by saying that 2 more are not listed.
    const int unlisted = ended.counts.failed - int(ended.failures.size());
    if (unlisted > 0) {
        text +=
            QCoreApplication::translate("RunLog", "  另有 %1 张失败的图片未列出\n").arg(unlisted);
    }
    return text;
}

void RunLog::RotateIfFull(qint64 coming) {
    const QFileInfo current(path_);
    // An entry that fills the file exactly still fits: with a limit of 524288, 524000 + 288 stays
    // and 524000 + 289 rotates.
    if (!current.exists() || current.size() + coming <= limitBytes_) {
        return;
    }
    const QString old = path_ + QStringLiteral(".1");
    // QFile::rename does not overwrite, so the older file has to go first.
    QFile::remove(old);
    QFile::rename(path_, old);
}
