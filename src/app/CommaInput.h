#pragma once

#include <QString>
#include <QStringList>

// Reads the comma-separated input form of the paths file and the visit lists:
// fields are separated by commas or line ends; leading blanks are skipped; a
// field that begins with a double quote runs to the closing quote and loses the
// quotes; an unquoted field loses its trailing blanks.
class CommaInput
{
public:
    explicit CommaInput(const QString &text);

    bool atEnd() const;
    // The next field; empty text past the end.
    QString next();
    // Every remaining field.
    QStringList all();

    // The first field of one line (how each line of the paths file is read).
    static QString firstField(const QString &line);

private:
    void skipBlanks();

    QString m_text;
    qsizetype m_pos = 0;
};
