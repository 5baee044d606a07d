/*
 * Computes a line's chain hash from the previous hash and hashedValues(). Changing that list's
 * order or number formatting makes stored hashes stop matching.
 */
#include "store/HistoryLine.h"

#include <QCryptographicHash>

QStringList HistoryLine::hashedValues() const
{
    return {QString::number(id), timeUtc, timeLocal, user, workstation, event, table, key,
            QString::number(patient), field, before, after};
}

QString HistoryLine::chainedHash(const QString &previousHash) const
{
    const QString joined = (QStringList{previousHash} + hashedValues()).join(QChar(0x1F));
    return QString::fromLatin1(QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).toHex());
}
