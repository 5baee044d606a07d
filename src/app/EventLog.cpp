/*
 * Appends tab-separated lines to one text file and keeps older copies under numbered names.
 * write() builds the record through line(), creates the folder if needed, calls rotate() when the
 * record would not fit, then appends. The file is opened anew for each line, and failures come
 * back as false.
 */
#include "app/EventLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

QString numbered(const QString &filePath, int number)
{
    return filePath + QLatin1Char('.') + QString::number(number);
}

} // namespace

EventLog::EventLog(QString filePath) : m_filePath(std::move(filePath)), m_workstation(QSysInfo::machineHostName())
{
}

QString EventLog::defaultLocation()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/kurandis.log");
#else
    // Qt 6.4 knows no state location yet: the XDG rule, read here.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rule counts a relative path as invalid, so it is treated like an unset one.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kurandis/kurandis.log");
#endif
}

QString EventLog::line(const QDateTime &time, const QString &user, const QString &workstation,
                       const QString &message)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t')
        + (user.isEmpty() ? QStringLiteral("-") : oneLine(user)) + QLatin1Char('\t')
        + (workstation.isEmpty() ? QStringLiteral("-") : oneLine(workstation)) + QLatin1Char('\t')
        + oneLine(message);
}

void EventLog::rotate() const
{
    QFile::remove(numbered(m_filePath, keptFiles - 1));
    for (int number = keptFiles - 2; number >= 1; --number)
        QFile::rename(numbered(m_filePath, number), numbered(m_filePath, number + 1));
    QFile::rename(m_filePath, numbered(m_filePath, 1));
}

bool EventLog::write(const QDateTime &time, const QString &user, const QString &message) const
{
    if (m_filePath.isEmpty())
        return false;
    const QByteArray bytes = (line(time, user, m_workstation, message) + QLatin1Char('\n')).toUtf8();
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Counted in UTF-8 bytes: a log of 1048500 and a line of 100 make 1048600, past 1048576, so it
    // rotates. An empty log does not, even for an oversized line.
    if (info.exists() && info.size() > 0 && info.size() + bytes.size() > maximumSize)
        rotate();
    QFile file(m_filePath);
    // Asked before open(), which creates the file; after a rotation it is true again, so the new
    // log gets its permissions too.
    const bool fresh = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (fresh)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.write(bytes) == bytes.size() && file.flush();
}
