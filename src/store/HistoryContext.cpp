#include "store/HistoryContext.h"

#include <QSysInfo>

QString HistoryContext::defaultWorkstation()
{
    return QSysInfo::machineHostName();
}
