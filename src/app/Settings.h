#pragma once

#include "printing/PrintServices.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The practice's settings values: one text per known key, held for the whole run.
class Settings : public PrintSettings
{
public:
    // The 39 keys in the order the settings file is written.
    static const QStringList &keys();
    static bool isKnownKey(const QString &key);

    // An absent or unknown key reads as empty text.
    QString value(const QString &key) const { return m_values.value(key); }
    void setValue(const QString &key, const QString &value);
    void clear() { m_values.clear(); }

    QString printSetting(const QString &key) const override { return value(key); }

private:
    QHash<QString, QString> m_values;
};

// The settings file "ordanis.ini": pairs of lines, key then value, code page 1250, CR LF.
namespace SettingsFile {

enum class ReadResult {
    Ok,
    Unreadable, // the file cannot be opened
    Truncated,  // a key line without its value line
};

QString fileName(const QString &appDir);
// Reads into `settings`: known keys take the value read (the last one when a
// key is met twice); unknown keys are skipped with their value lines.
ReadResult read(const QString &path, Settings &settings);
// Writes all 39 keys, 78 lines, replacing the whole file. False when it cannot be written.
bool write(const QString &path, const Settings &settings);

} // namespace SettingsFile
