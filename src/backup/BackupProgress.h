#pragma once

#include <QString>
#include <functional>

// Told how far a backup, its check or a restore has come (`done` of `total`
// steps, and what is being done); answers false to cancel it.
using BackupProgress = std::function<bool(qint64 done, qint64 total, const QString &what)>;

inline QString cancelledText()
{
    return QStringLiteral("Kopia zapasowa przerwana");
}
