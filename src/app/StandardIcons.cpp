/*
 * Returns a style's standard icon from a cache shared by all callers, asking the style only the
 * first time.
 */
#include "app/StandardIcons.h"

#include <QHash>
#include <QPair>
#include <QWidget>

QIcon standardIcon(const QWidget *widget, QStyle::StandardPixmap picture)
{
    static QHash<QPair<const QStyle *, int>, QIcon> decoded;
    QStyle *style = widget->style();
    // The style is part of the key because widgets may use different ones.
    const QPair<const QStyle *, int> key(style, int(picture));
    auto found = decoded.constFind(key);
    if (found == decoded.constEnd())
        found = decoded.insert(key, style->standardIcon(picture, nullptr, widget));
    return found.value();
}
