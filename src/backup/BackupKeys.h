#pragma once

#include "backup/SecretBytes.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The practice's backup key pair. Every backup's own key is sealed to the
// public key, so a backup is written without any passphrase; the secret key
// that opens them exists only locked with the administrator's backup
// passphrase (Argon2id, as the login hashes it, then an authenticated box),
// in "instalacja.ini" and in the header of every backup.
//
// A locked secret key is one block: "KBK1" | salt (16) | opslimit (8, LE) |
// memlimit (8, LE) | nonce (24) | the secret key boxed (32 + 16).
namespace BackupKeys {

constexpr int minimumPassphraseLength = 10;
constexpr int publicKeySize = 32;

struct KeyPair {
    QByteArray publicKey;
    QByteArray lockedSecretKey;
};

// A new key pair locked with `passphrase`; nullopt when the library fails.
std::optional<KeyPair> create(const QString &passphrase);

// The secret key of `locked`; nullopt when the passphrase does not fit (or the
// block is damaged), since the two cannot be told apart.
std::optional<SecretBytes> unlock(const QByteArray &locked, const QString &passphrase);

// True when `locked` has the form of a locked secret key.
bool isLockedKey(const QByteArray &locked);

} // namespace BackupKeys
