#pragma once

#include <mutex>

#include <QDateTime>
#include <QString>

#include "download/queue_monitor.h"

// The log of the queue's runs, a text file the user can read: a line for each run's end with its
// counts, and under it a line for each picture it could not save, with the reason. It stays under
// a size: once the next entry would take it past the limit, the file becomes the one old file
// (".1", replacing the one before) and a new file begins. Any thread.
class RunLog {
public:
    static constexpr qint64 kLimitBytes = qint64(512) * 1024;

    explicit RunLog(QString path, qint64 limitBytes = kLimitBytes);

    const QString& Path() const { return path_; }
    // runLine is what the status line says of the run; false when the file could not be written.
    bool Append(const QString& runLine, const RunEnded& ended, const QDateTime& at);
    // Makes the file and its folder when they are missing, so the user can open it.
    bool Ensure();

private:
    QString EntryText(const QString& runLine, const RunEnded& ended, const QDateTime& at) const;
    void RotateIfFull(qint64 coming);

    const QString path_;
    const qint64 limitBytes_;
    std::mutex mutex_;
};
