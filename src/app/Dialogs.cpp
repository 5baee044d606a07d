#include "app/Dialogs.h"

#include "app/BusyPointer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QWidget *owner() { return QApplication::activeWindow(); }

// The font dialog finds the preset's style by its name. A font made from a face
// and a size has none, and the dialog would show the face's first style (an
// italic one, often): name the face's style nearest to the font's weight and slant.
QFont withStyleName(QFont font)
{
    if (!font.styleName().isEmpty())
        return font;
    const QString family = font.family();
    QString nearest;
    int nearestDistance = -1;
    for (const QString &style : QFontDatabase::styles(family)) {
        // An oblique style is no italic to QFontDatabase::italic(); the font's slant tells them apart.
        if (QFontDatabase::font(family, style, font.pointSize()).style() != font.style())
            continue;
        const int distance = qAbs(QFontDatabase::weight(family, style) - int(font.weight()));
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearestDistance = distance;
            nearest = style;
        }
    }
    if (!nearest.isEmpty())
        font.setStyleName(nearest);
    return font;
}
} // namespace

void WidgetDialogs::message(const QString &text, const QString &title)
{
    const NormalPointer pointer;
    QMessageBox::information(owner(), title, text, QMessageBox::Ok);
}

bool WidgetDialogs::confirm(const QString &text, const QString &title)
{
    const NormalPointer pointer;
    return QMessageBox::question(owner(), title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

QString WidgetDialogs::input(const QString &prompt, const QString &title, const QString &preset)
{
    const NormalPointer pointer;
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, preset, &ok);
    return ok ? answer : QString();
}

QString WidgetDialogs::openFileName(const QString &title, const QString &filter, const QString &directory)
{
    const NormalPointer pointer;
    return QFileDialog::getOpenFileName(owner(), title, directory, qtFilter(filter));
}

QString WidgetDialogs::saveFileName(const QString &title, const QString &filter, const QString &directory)
{
    const NormalPointer pointer;
    return QFileDialog::getSaveFileName(owner(), title, directory, qtFilter(filter));
}

QString WidgetDialogs::directoryName(const QString &title, const QString &directory)
{
    return QFileDialog::getExistingDirectory(owner(), title, directory);
}

std::optional<QFont> WidgetDialogs::chooseFont(const QFont &initial)
{
    const NormalPointer pointer;
    // Only fonts that scale: a printout draws the chosen face at any size.
    QFontDialog dialog(owner());
    dialog.setOptions(QFontDialog::ScalableFonts);
    dialog.setCurrentFont(withStyleName(initial));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

void WidgetDialogs::beep()
{
    QApplication::beep();
}

QString WidgetDialogs::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const QString pattern = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(pattern);
        entries << description;
    }
    if (entries.isEmpty())
        return filter;
    return entries.join(QStringLiteral(";;"));
}

void Dialogs::showBusy(bool busy)
{
    if (!busy)
        m_busyPointer.reset();
    else if (!m_busyPointer)
        m_busyPointer.emplace();
}
