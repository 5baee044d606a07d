/*
 * Turns passwords into salted Argon2id text with libsodium and checks typed ones against it or
 * against a plain value.
 */
#include "login/PasswordHash.h"

#include <QByteArray>
#include <sodium.h>

namespace {

// Holds the UTF-8 bytes of a typed password and wipes them when done.
class WipedBytes
{
public:
    explicit WipedBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    // An ordinary memset just before the buffer is freed could be optimised away; sodium_memzero
    // is not.
    ~WipedBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    WipedBytes(const WipedBytes &) = delete;
    WipedBytes &operator=(const WipedBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

bool sodiumReady()
{
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure. The static keeps the first outcome for later calls.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

namespace PasswordHash {

QString hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    const WipedBytes bytes(password);
    // The text includes the salt, the cost limits and a closing zero, so verifying needs nothing
    // stored beside it.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool matches(const QString &stored, const QString &typed)
{
    if (!isHashed(stored))
        return stored == typed;
    if (!sodiumReady())
        return false;
    const QByteArray hashText = stored.toLatin1();
    const WipedBytes bytes(typed);
    return crypto_pwhash_str_verify(hashText.constData(), bytes.data(), bytes.size()) == 0;
}

} // namespace PasswordHash
