/*
 * Makes a key pair whose secret half is locked into one block, and opens such blocks again.
 * create() and unlock() share passphraseKey(), which turns the passphrase into the key of the box.
 * Its salt and cost limits are stored in the block, so unlock() can repeat the derivation even if
 * create() should use other limits by then.
 */
#include "backup/BackupKeys.h"

#include <QtEndian>

#include <sodium.h>

namespace BackupKeys {

namespace {

const QByteArray magic("KBK1");
constexpr int saltSize = crypto_pwhash_SALTBYTES;
constexpr int nonceSize = crypto_secretbox_NONCEBYTES;
constexpr int boxedSize = crypto_box_SECRETKEYBYTES + crypto_secretbox_MACBYTES;
// Comes to 108 bytes, with the salt at offset 4, the limits at 20 and 28, the nonce at 36 and the
// box at 60. If a size changes, isLockedKey() refuses the blocks already stored.
constexpr int lockedSize = 4 + saltSize + 8 + 8 + nonceSize + boxedSize;

// The same passphrase, salt and limits give the same key. The derivation can fail, for instance
// when `memlimit` bytes of memory cannot be had.
std::optional<SecretBytes> passphraseKey(const QString &passphrase, const unsigned char *salt,
                                         unsigned long long opslimit, size_t memlimit)
{
    SecretBytes typed(passphrase.toUtf8());
    SecretBytes key(crypto_secretbox_KEYBYTES);
    if (crypto_pwhash(key.data(), size_t(key.size()), reinterpret_cast<const char *>(typed.data()),
                      size_t(typed.size()), salt, opslimit, memlimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return key;
}

} // namespace

std::optional<KeyPair> create(const QString &passphrase)
{
    if (sodium_init() < 0)
        return std::nullopt;
    QByteArray publicKey(crypto_box_PUBLICKEYBYTES, '\0');
    SecretBytes secretKey(crypto_box_SECRETKEYBYTES);
    crypto_box_keypair(reinterpret_cast<unsigned char *>(publicKey.data()), secretKey.data());

    const unsigned long long opslimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memlimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    QByteArray locked(lockedSize, '\0');
    auto *out = reinterpret_cast<unsigned char *>(locked.data());
    memcpy(out, magic.constData(), 4);
    unsigned char *salt = out + 4;
    randombytes_buf(salt, saltSize);
    // The byte order is fixed, so a block locked on one machine opens on another.
    qToLittleEndian<quint64>(opslimit, salt + saltSize);
    qToLittleEndian<quint64>(memlimit, salt + saltSize + 8);
    unsigned char *nonce = salt + saltSize + 16;
    randombytes_buf(nonce, nonceSize);
    const std::optional<SecretBytes> key = passphraseKey(passphrase, salt, opslimit, memlimit);
    if (!key)
        return std::nullopt;
    crypto_secretbox_easy(nonce + nonceSize, secretKey.data(), size_t(secretKey.size()), nonce, key->data());
    return KeyPair{publicKey, locked};
}

bool isLockedKey(const QByteArray &locked)
{
    // Looks at length and prefix alone; whether a passphrase fits shows only in unlock().
    return locked.size() == lockedSize && locked.startsWith(magic);
}

std::optional<SecretBytes> unlock(const QByteArray &locked, const QString &passphrase)
{
    if (sodium_init() < 0 || !isLockedKey(locked))
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(locked.constData());
    const unsigned char *salt = in + 4;
    const quint64 opslimit = qFromLittleEndian<quint64>(salt + saltSize);
    const quint64 memlimit = qFromLittleEndian<quint64>(salt + saltSize + 8);
    // A damaged block must not make the library spend hours or gigabytes.
    if (opslimit < crypto_pwhash_OPSLIMIT_MIN || opslimit > crypto_pwhash_OPSLIMIT_SENSITIVE
        || memlimit < crypto_pwhash_MEMLIMIT_MIN || memlimit > crypto_pwhash_MEMLIMIT_SENSITIVE)
        return std::nullopt;
    const unsigned char *nonce = salt + saltSize + 16;
    const std::optional<SecretBytes> key = passphraseKey(passphrase, salt, opslimit, size_t(memlimit));
    if (!key)
        return std::nullopt;
    SecretBytes secretKey(crypto_box_SECRETKEYBYTES);
    // The box is authenticated: a wrong key ends here with an error instead of yielding a useless
    // secret key.
    if (crypto_secretbox_open_easy(secretKey.data(), nonce + nonceSize, boxedSize, nonce, key->data()) != 0)
        return std::nullopt;
    return secretKey;
}

} // namespace BackupKeys
