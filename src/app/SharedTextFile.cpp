/*
 * Notices whether a file changed between loading and saving, and chooses where the save goes.
 * remember() takes a snapshot of the file and must come before save(), which takes a fresh one and
 * compares the two. Equal contents let the file be replaced; different ones send the bytes to a
 * copy beside it. After a successful replacement the snapshot is renewed, so the next save
 * compares against this window's own text.
 */
#include "app/SharedTextFile.h"

#include "app/PracticeFileWriter.h"
#include "store/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

SharedTextFile::Version SharedTextFile::Version::of(const QString &path)
{
    Version version;
    QFile file(path);
    // A missing file and one that cannot be opened both give exists = false; save() tells them
    // apart itself.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return version;
    version.exists = true;
    version.size = file.size();
    version.modified = QFileInfo(file).lastModified().toUTC();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    version.hash = hash.result();
    return version;
}

bool SharedTextFile::Version::sameContents(const Version &other) const
{
    if (exists != other.exists)
        return false;
    // Two missing files count as the same, which lets a text that has no file yet be written for
    // the first time.
    return !exists || (size == other.size && hash == other.hash);
}

void SharedTextFile::remember(const QString &path, qint64 patientId)
{
    m_path = path;
    m_patientId = patientId;
    m_version = Version::of(path);
    m_copyPath.clear();
}

SharedTextFile::Outcome SharedTextFile::save(const QByteArray &bytes, const QDateTime &now)
{
    if (m_path.isEmpty())
        return Outcome::Failed;
    const Version stored = Version::of(m_path);
    // A file that cannot be opened for reading is not taken for a changed one.
    const bool unreadable = !stored.exists && QFileInfo::exists(m_path);
    // A file remembered as missing but present now also counts as changed, so a text created
    // elsewhere in the meantime is not overwritten.
    if (!unreadable && !stored.sameContents(m_version)) {
        const QString copy = copyBeside(m_path, now);
        if (copy.isEmpty() || !FileReplace::writeNew(copy, bytes))
            return Outcome::Failed;
        // m_version is left alone, so while the file stays different each further save goes to
        // another new copy.
        m_copyPath = copy;
        return Outcome::ChangedElsewhere;
    }
    if (!PracticeFileWriter::write(*m_program, m_path, bytes, m_patientId))
        return Outcome::Failed;
    m_version = Version::of(m_path);
    return Outcome::Saved;
}

QString SharedTextFile::copyBeside(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    // completeBaseName() cuts only the last suffix: "list.v2.txt" keeps "list.v2" as its stem and
    // gets ".txt" back at the end.
    const QString stem = info.completeBaseName() + QStringLiteral("-kopia-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The first try has no number; names already taken lead to "-2" and on to "-999". After that
    // the result is empty, which save() reports as Failed.
    for (int n = 1; n < 1000; ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QString SharedTextFile::changedElsewhereMessage(const QString &path, const QString &copyPath)
{
    // Both names go into a single arg() call, so a "%2" inside the first path is not mistaken for
    // the second place.
    return QStringLiteral("Tekst został zmieniony na innym stanowisku. W pliku %1 pozostaje tekst tamtego stanowiska, "
                          "a tekst z tego okna zapisano obok, w pliku %2.")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copyPath));
}
