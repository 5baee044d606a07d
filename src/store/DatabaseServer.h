#pragma once

#include <QString>

class QSettings;

// A database server that holds an installation's databases: one database on
// it, reached as one role. The role's password is never kept here: the client
// library reads it from its password file (`passwordFile`, or its own default
// place) or from its environment variable.
struct DatabaseServer
{
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString database;
    QString role;
    QString passwordFile; // empty: the client library's own default
    // The client library's TLS mode ("require", "verify-full", ...); empty:
    // its default, TLS whenever the server offers it.
    QString tls;

    // "host:port", as messages name the server.
    QString label() const;
    // Why these values cannot reach a server, in English for the tools; empty when they can.
    QString problem() const;

    // The keys of the group "database" of the installation settings.
    void read(const QSettings &settings);
    void write(QSettings &settings) const;

    friend bool operator==(const DatabaseServer &, const DatabaseServer &) = default;
};
