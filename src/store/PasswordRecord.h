#pragma once

#include <QString>

// The database password as kept inside each database file: a random salt and
// a keyed BLAKE2b hash of the password, never the password itself.
//
// A fast hash is enough here: the record only checks that the program was
// given the installation's password, it encrypts nothing, and the file is
// opened many times a session, which a slow password hash would make felt.
namespace PasswordRecord {

// A new record for `password` with a fresh salt: "b2$<salt hex>$<hash hex>".
QString make(const QString &password);
// True when `record` was made from `password`; false for a damaged record.
bool matches(const QString &record, const QString &password);

} // namespace PasswordRecord
