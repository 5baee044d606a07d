/*
 * Puts two translators on the application: a small word table, then Qt's catalogue over it, so a
 * text the catalogue lacks can still come from the table. The application keeps plain pointers to
 * both. The object is therefore made after the QCoreApplication and takes them off when it goes.
 */
#include "app/PolishQtTexts.h"

#include <QCoreApplication>
#include <QHash>

namespace {

const QHash<QString, QString> &fewWords()
{
    // A key must equal Qt's source text exactly, ampersand included, hence both "Yes" and "&Yes".
    static const QHash<QString, QString> words = {
        {QStringLiteral("OK"), QStringLiteral("OK")},
        {QStringLiteral("Cancel"), QStringLiteral("Anuluj")},
        {QStringLiteral("&Yes"), QStringLiteral("&Tak")},
        {QStringLiteral("&No"), QStringLiteral("&Nie")},
        {QStringLiteral("Yes"), QStringLiteral("Tak")},
        {QStringLiteral("No"), QStringLiteral("Nie")},
        {QStringLiteral("Close"), QStringLiteral("Zamknij")},
        {QStringLiteral("Save"), QStringLiteral("Zapisz")},
        {QStringLiteral("&Save"), QStringLiteral("&Zapisz")},
        {QStringLiteral("Open"), QStringLiteral("Otwórz")},
        {QStringLiteral("&Open"), QStringLiteral("&Otwórz")},
        {QStringLiteral("&Undo"), QStringLiteral("&Cofnij")},
        {QStringLiteral("&Redo"), QStringLiteral("&Przywróć")},
        {QStringLiteral("Cu&t"), QStringLiteral("W&ytnij")},
        {QStringLiteral("&Copy"), QStringLiteral("S&kopiuj")},
        {QStringLiteral("&Paste"), QStringLiteral("&Wklej")},
        {QStringLiteral("Delete"), QStringLiteral("Usuń")},
        {QStringLiteral("Select All"), QStringLiteral("Zaznacz wszystko")},
        {QStringLiteral("Look in:"), QStringLiteral("Szukaj w:")},
        {QStringLiteral("File &name:"), QStringLiteral("Nazwa &pliku:")},
        {QStringLiteral("Files of type:"), QStringLiteral("Pliki typu:")},
    };
    return words;
}

} // namespace

QString PolishQtTexts::FewWords::translate(const char *, const char *sourceText, const char *, int) const
{
    // A text not in the table gives a null string, which sends Qt on to the next translator and at
    // last to the source text.
    return fewWords().value(QString::fromUtf8(sourceText));
}

PolishQtTexts::PolishQtTexts(const QString &folder)
{
    // Translators installed later are asked first: Qt's own, when found, wins.
    QCoreApplication::installTranslator(&m_fewWords);
    // A failed load skips the install, so the flag is true only when both succeed.
    m_qtLoaded = m_qt.load(QStringLiteral("qtbase_pl"), folder) && QCoreApplication::installTranslator(&m_qt);
}

PolishQtTexts::~PolishQtTexts()
{
    QCoreApplication::removeTranslator(&m_qt);
    QCoreApplication::removeTranslator(&m_fewWords);
}
