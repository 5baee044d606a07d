/*
 * Makes and checks password records of the form b2$salt$hash, both parts in hex. make() draws a
 * new random salt each time, so equal passwords give different records; matches() hashes the given
 * password with the record's own salt and compares.
 */
#include "store/PasswordRecord.h"

#include <QByteArray>
#include <QStringList>
#include <sodium.h>

namespace PasswordRecord {

namespace {

// The salt is passed as the key of libsodium's generic hash, hence the key length.
constexpr int SaltBytes = crypto_generichash_KEYBYTES;
constexpr int HashBytes = crypto_generichash_BYTES;

QByteArray hashOf(const QString &password, const QByteArray &salt)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray hash(HashBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char *>(utf8.constData()), size_t(utf8.size()),
                       reinterpret_cast<const unsigned char *>(salt.constData()), size_t(salt.size()));
    return hash;
}

} // namespace

QString make(const QString &password)
{
    // sodium_init() returns 1 when already initialised, so only a negative result is a failure.
    if (sodium_init() < 0)
        return {};
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), size_t(salt.size()));
    return QStringLiteral("b2$") + QString::fromLatin1(salt.toHex()) + QLatin1Char('$')
        + QString::fromLatin1(hashOf(password, salt).toHex());
}

bool matches(const QString &record, const QString &password)
{
    if (sodium_init() < 0)
        return false;
    const QStringList parts = record.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != QLatin1String("b2"))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    const QByteArray stored = QByteArray::fromHex(parts[2].toLatin1());
    // fromHex() skips invalid characters, so damaged text shows up as a wrong length.
    // sodium_memcmp() below reads exactly HashBytes from both buffers.
    if (salt.size() != SaltBytes || stored.size() != HashBytes)
        return false;
    const QByteArray computed = hashOf(password, salt);
    return sodium_memcmp(computed.constData(), stored.constData(), size_t(HashBytes)) == 0;
}

} // namespace PasswordRecord
