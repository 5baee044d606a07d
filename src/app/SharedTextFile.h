#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class Program;

// A text file of the practice that several workstations may have open at
// once (an examination text, a referral text, a letter, a note). A window
// remembers the version of the file it loaded; a save that finds the file
// changed elsewhere since keeps both: the file keeps the other workstation's
// text, and this window's text goes into a copy beside it, which the window
// names ("Tekst został zmieniony na innym stanowisku ..."). Every write
// replaces its file whole through PracticeFileWriter, which keeps the former
// version and writes the replacement in the history.
class SharedTextFile
{
public:
    explicit SharedTextFile(Program &program) : m_program(&program) {}

    // What a file was when it was read or written: whether it was there, its
    // size, its modification time and a hash of its bytes.
    struct Version {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QByteArray hash;

        static Version of(const QString &path);
        // The same bytes (the time alone may differ: a copy back, a touch).
        bool sameContents(const Version &other) const;
    };

    enum class Outcome {
        Saved,            // the file holds the text
        ChangedElsewhere, // the file was kept; the text went into copyPath()
        Failed,           // nothing could be written
    };

    // The file at `path` as it is now is the version the window shows (also
    // when it is missing: a text begun from a template). `patientId` is the
    // patient whose text it is, 0 for none (a note).
    void remember(const QString &path, qint64 patientId);
    QString path() const { return m_path; }
    const Version &version() const { return m_version; }

    // Writes `bytes` into the remembered file, or into a new copy beside it
    // when the file is no longer the version remembered. After Saved the new
    // file is the version remembered.
    Outcome save(const QByteArray &bytes, const QDateTime &now);
    // The copy the last ChangedElsewhere wrote.
    QString copyPath() const { return m_copyPath; }

    // "<name>-kopia-<yyyyMMdd-HHmmss>[-n].<suffix>" beside `path`, not taken yet.
    static QString copyBeside(const QString &path, const QDateTime &now);
    // The message for a save that found the file changed elsewhere.
    static QString changedElsewhereMessage(const QString &path, const QString &copyPath);

private:
    Program *m_program;
    qint64 m_patientId = 0;
    QString m_path;
    Version m_version;
    QString m_copyPath;
};
