#pragma once

#include <QObject>
#include <QString>

#include "platform/desktop_services.h"

// The desktop services of a freedesktop session. Callable from any thread: the work is carried
// out on the thread that owns this object (the user-interface thread).
class QtDesktopServices final : public QObject, public IDesktopServices {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtDesktopServices)

public:
    explicit QtDesktopServices(QObject* parent = nullptr);

    void OpenWithProgram(const std::u16string& path, DesktopRefusal refused) override;
    void RevealInFileManager(const std::u16string& filePath, DesktopRefusal refused) override;
    void SetWallpaper(const std::u16string& filePath) override;
    void CopyText(const std::u16string& text) override;

private:
    void OpenNow(const QString& path, const DesktopRefusal& refused);
    void RevealNow(const QString& filePath, const DesktopRefusal& refused);
    void SetWallpaperNow(const QString& filePath);
    void SetXfceWallpaper(const QString& filePath);
};
