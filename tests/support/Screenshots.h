#pragma once

#include <QString>
#include <QTest>

class QWidget;

// Pictures of windows for a person to look at, taken only when asked for:
// the `screenshots` build target (or KURANDIS_SCREENSHOTS=FOLDER) names the
// folder they go to. The ordinary test run skips them.
namespace Screenshots {

// The chosen folder; empty when no pictures were asked for.
QString folder();
// Saves `window` as NAME.png in the folder, and under a real display server
// the whole screen as NAME-screen.png (the frame and the centring). False
// when a picture could not be written.
bool save(QWidget &window, const QString &name);

} // namespace Screenshots

// Skips the test unless pictures were asked for.
#define KURANDIS_SCREENSHOTS_WANTED()                                                                    \
    do {                                                                                                 \
        if (Screenshots::folder().isEmpty())                                                             \
            QSKIP("pictures of windows are taken by the screenshots target (KURANDIS_SCREENSHOTS=FOLDER)"); \
    } while (false)
