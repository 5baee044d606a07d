#pragma once

#include <QString>

// Passwords of the user table are kept as salted Argon2id hashes
// ("$argon2id$..."). A stored value in any other form is a plain password of a
// shipped database and is compared exactly, letter case included.
namespace PasswordHash {

// A new hash of `password` with a salt of its own; empty if hashing failed.
QString hash(const QString &password);
// True when `stored` is in the hash form.
bool isHashed(const QString &stored);
// True when `typed` is the password kept in `stored`, hashed or plain.
bool matches(const QString &stored, const QString &typed);

} // namespace PasswordHash
