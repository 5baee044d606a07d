/*
 * Fills HistoryContext's default members: the machine's host name and a random UUID as session.
 */
#include "store/HistoryContext.h"

#include <QSysInfo>
#include <QUuid>

QString HistoryContext::defaultWorkstation()
{
    return QSysInfo::machineHostName();
}

QString HistoryContext::newSession()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
