/*
 * Grabs a window into a PNG file, and under X11 the whole screen as well, when the environment
 * variable names a folder.
 */
#include "support/Screenshots.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Screenshots {

QString folder()
{
    return qEnvironmentVariable("KURANDIS_SCREENSHOTS");
}

bool save(QWidget &window, const QString &name)
{
    const QString target = folder();
    if (target.isEmpty() || !QDir().mkpath(target) || !window.isVisible())
        return false;
    // Lets pending layout and paint events run before the grab.
    QTest::qWait(50);
    if (!window.grab().save(QDir(target).filePath(name + QStringLiteral(".png"))))
        return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    window.raise();
    // The window manager raises the window asynchronously.
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(target).filePath(name + QStringLiteral("-screen.png")));
}

} // namespace Screenshots
