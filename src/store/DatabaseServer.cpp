/*
 * Carries the connection values of a database server between the settings and the code that
 * connects. read() takes over what is stored without judging it, problem() then tests the values
 * in a fixed order and names the first that cannot work, and write() stores them back under the
 * same keys. Values just read therefore need a call to problem() before they are used.
 */
#include "store/DatabaseServer.h"

#include <QSettings>

namespace {
const QString hostKey = QStringLiteral("database/host");
const QString portKey = QStringLiteral("database/port");
const QString nameKey = QStringLiteral("database/name");
const QString roleKey = QStringLiteral("database/role");
const QString passwordFileKey = QStringLiteral("database/passwordFile");
const QString tlsKey = QStringLiteral("database/tls");

const QStringList tlsModes = {QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                              QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// The connection options are one string split at ';' by the driver.
bool fitsOptions(const QString &value)
{
    // A ';' inside a value would end its option early: the driver would take "a;b" as "a" and a
    // further option "b".
    return !value.contains(QLatin1Char(';')) && !value.contains(QChar(0));
}
} // namespace

QString DatabaseServer::label() const
{
    return host + QLatin1Char(':') + QString::number(port);
}

QString DatabaseServer::problem() const
{
    if (host.isEmpty())
        return QStringLiteral("no server host");
    // Also catches the 0 that read() sets for a port it cannot parse.
    if (port < 1 || port > 65535)
        return QStringLiteral("the port %1 is not a port").arg(port);
    if (database.isEmpty())
        return QStringLiteral("no database name");
    if (role.isEmpty())
        return QStringLiteral("no role");
    if (!tls.isEmpty() && !tlsModes.contains(tls))
        return QStringLiteral("the TLS mode \"%1\" is none of %2").arg(tls, tlsModes.join(QStringLiteral(", ")));
    // `tls` needs no such test, as it is empty or one of the listed modes by now.
    for (const QString &value : {host, database, role, passwordFile}) {
        if (!fitsOptions(value))
            return QStringLiteral("\"%1\" holds a character the connection cannot take (;)").arg(value);
    }
    return {};
}

void DatabaseServer::read(const QSettings &settings)
{
    const DatabaseServer defaults;
    // The default stands in only for a missing key; a host stored as empty text stays empty and
    // problem() reports it.
    host = settings.value(hostKey, defaults.host).toString();
    bool ok = false;
    port = settings.value(portKey, defaults.port).toInt(&ok);
    // A stored port such as "abc" becomes 0 rather than 5432, so that problem() names it instead
    // of a connection going to the default port.
    if (!ok)
        port = 0;
    database = settings.value(nameKey).toString();
    role = settings.value(roleKey).toString();
    passwordFile = settings.value(passwordFileKey).toString();
    tls = settings.value(tlsKey).toString();
}

void DatabaseServer::write(QSettings &settings) const
{
    settings.setValue(hostKey, host);
    settings.setValue(portKey, port);
    settings.setValue(nameKey, database);
    settings.setValue(roleKey, role);
    if (passwordFile.isEmpty())
        settings.remove(passwordFileKey);
    else
        settings.setValue(passwordFileKey, passwordFile);
    if (tls.isEmpty())
        settings.remove(tlsKey);
    else
        settings.setValue(tlsKey, tls);
}
