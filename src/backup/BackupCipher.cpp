/*
 * Encrypts a byte stream into a backup file and decrypts it again with libsodium's secretstream.
 * The file is a header (magic, public key, locked secret key, sealed stream key, stream header)
 * followed by chunks, each a 4-byte little-endian length and its ciphertext. Writer takes begin(),
 * then write() as often as needed, then finish(); Reader takes a header from readHeader() and a
 * stream key, then next() until it returns false. Chunks must be pulled in the order they were
 * pushed, because each one advances the cipher state.
 */
#include "backup/BackupCipher.h"

#include "backup/BackupKeys.h"

#include <QIODevice>
#include <QtEndian>

namespace BackupCipher {

namespace {

const QByteArray magic("KBKFILE1");
// With libsodium's sizes this is 4 + 16 + 16 + 24 + 32 + 16 = 108 bytes, and sealedSize below is
// 32 + 48 = 80.
constexpr int lockedKeySize = 4 + crypto_pwhash_SALTBYTES + 16 + crypto_secretbox_NONCEBYTES
                              + crypto_box_SECRETKEYBYTES + crypto_secretbox_MACBYTES;
constexpr int sealedSize = crypto_secretstream_xchacha20poly1305_KEYBYTES + crypto_box_SEALBYTES;
constexpr int streamHeaderSize = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr int headerSize = 8 + BackupKeys::publicKeySize + lockedKeySize + sealedSize + streamHeaderSize;
// The most a length prefix may say: a full plain chunk plus the 17 bytes the cipher adds.
constexpr qint64 largestCipherChunk = chunkSize + crypto_secretstream_xchacha20poly1305_ABYTES;

QString notABackup()
{
    return QStringLiteral("To nie jest plik kopii zapasowej programu");
}

} // namespace

// The order must match readHeader(): Reader rebuilds these bytes with encode(), and the first
// chunk decrypts only if they equal what Writer::begin() wrote.
QByteArray Header::encode() const
{
    return magic + publicKey + lockedSecretKey + sealedStreamKey + streamHeader;
}

std::optional<Header> readHeader(QIODevice &in, QString *error)
{
    const QByteArray bytes = in.read(headerSize);
    // Tested before the length, so a short foreign file is told apart from a backup cut inside its
    // header.
    if (!bytes.startsWith(magic)) {
        *error = notABackup();
        return std::nullopt;
    }
    if (bytes.size() != headerSize) {
        *error = QStringLiteral("Kopia zapasowa jest urwana: brak jej nagłówka");
        return std::nullopt;
    }
    Header header;
    int at = magic.size();
    auto take = [&](int size) {
        const QByteArray part = bytes.mid(at, size);
        at += size;
        return part;
    };
    header.publicKey = take(BackupKeys::publicKeySize);
    header.lockedSecretKey = take(lockedKeySize);
    header.sealedStreamKey = take(sealedSize);
    header.streamHeader = take(streamHeaderSize);
    if (!BackupKeys::isLockedKey(header.lockedSecretKey)) {
        *error = QStringLiteral("Kopia zapasowa jest uszkodzona: nagłówek nie ma właściwej postaci");
        return std::nullopt;
    }
    return header;
}

// The passphrase unlocks the secret key, and that key opens the sealed stream key. The steps fail
// with separate messages, one for the passphrase and one for a damaged file.
std::optional<SecretBytes> openStreamKey(const Header &header, const QString &passphrase, QString *error)
{
    const std::optional<SecretBytes> secretKey = BackupKeys::unlock(header.lockedSecretKey, passphrase);
    if (!secretKey) {
        *error = QStringLiteral("Hasło kopii zapasowej nie pasuje do tej kopii");
        return std::nullopt;
    }
    SecretBytes key(crypto_secretstream_xchacha20poly1305_KEYBYTES);
    if (crypto_box_seal_open(key.data(), reinterpret_cast<const unsigned char *>(header.sealedStreamKey.constData()),
                             size_t(header.sealedStreamKey.size()),
                             reinterpret_cast<const unsigned char *>(header.publicKey.constData()), secretKey->data())
        != 0) {
        *error = QStringLiteral("Kopia zapasowa jest uszkodzona: nie można otworzyć jej klucza");
        return std::nullopt;
    }
    return key;
}

bool Writer::begin(const QByteArray &publicKey, const QByteArray &lockedSecretKey)
{
    if (sodium_init() < 0 || publicKey.size() != BackupKeys::publicKeySize || !BackupKeys::isLockedKey(lockedSecretKey)) {
        m_error = QStringLiteral("Klucz kopii zapasowych instalacji jest uszkodzony");
        return false;
    }
    m_key = SecretBytes(crypto_secretstream_xchacha20poly1305_KEYBYTES);
    // Each begin() makes a new stream key and seals it to the public key, so writing a backup
    // needs no passphrase.
    crypto_secretstream_xchacha20poly1305_keygen(m_key.data());
    m_header.publicKey = publicKey;
    m_header.lockedSecretKey = lockedSecretKey;
    m_header.sealedStreamKey = QByteArray(sealedSize, '\0');
    crypto_box_seal(reinterpret_cast<unsigned char *>(m_header.sealedStreamKey.data()), m_key.data(),
                    size_t(m_key.size()), reinterpret_cast<const unsigned char *>(publicKey.constData()));
    m_header.streamHeader = QByteArray(streamHeaderSize, '\0');
    // Fills in streamHeader, so it must run before encode().
    crypto_secretstream_xchacha20poly1305_init_push(
        &m_state, reinterpret_cast<unsigned char *>(m_header.streamHeader.data()), m_key.data());
    m_headerBytes = m_header.encode();
    if (m_out.write(m_headerBytes) != m_headerBytes.size()) {
        m_error = m_out.errorString();
        return false;
    }
    m_pending.reserve(chunkSize);
    return true;
}

// Cuts the input into chunkSize pieces: with nothing pending, chunkSize + 5 bytes push one chunk
// and leave 5 waiting for the next write() or finish().
bool Writer::write(const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 room = chunkSize - m_pending.size();
        const qint64 taken = qMin(room, size);
        m_pending.append(data, taken);
        data += taken;
        size -= taken;
        if (m_pending.size() == chunkSize && !push(false))
            return false;
    }
    return true;
}

// Pushes even when nothing is pending. The last chunk is then empty, 17 bytes of ciphertext after
// its length, and carries the tag by which Reader tells a whole file from a cut one.
bool Writer::finish()
{
    return push(true);
}

bool Writer::push(bool final)
{
    QByteArray cipher(m_pending.size() + crypto_secretstream_xchacha20poly1305_ABYTES + 4, '\0');
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    unsigned long long written = 0;
    // The header goes in as additional data of the first chunk, so a changed header makes that
    // chunk fail to decrypt.
    const QByteArray &extra = m_first ? m_headerBytes : QByteArray();
    crypto_secretstream_xchacha20poly1305_push(
        &m_state, out + 4, &written, reinterpret_cast<const unsigned char *>(m_pending.constData()),
        size_t(m_pending.size()), reinterpret_cast<const unsigned char *>(extra.constData()), size_t(extra.size()),
        final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    // The length leaves out its own 4 bytes: 100 plain bytes store 117 here and write 121.
    qToLittleEndian<quint32>(quint32(written), out);
    m_first = false;
    m_pending.clear();
    if (m_out.write(cipher) != cipher.size()) {
        m_error = m_out.errorString();
        return false;
    }
    return true;
}

Reader::Reader(QIODevice &in, const Header &header, const SecretBytes &streamKey)
    : m_in(in), m_headerBytes(header.encode())
{
    if (streamKey.size() != crypto_secretstream_xchacha20poly1305_KEYBYTES
        || crypto_secretstream_xchacha20poly1305_init_pull(
               &m_state, reinterpret_cast<const unsigned char *>(header.streamHeader.constData()), streamKey.data())
               != 0) {
        m_error = QStringLiteral("Kopia zapasowa jest uszkodzona: nagłówek nie ma właściwej postaci");
        m_end = true;
    }
}

bool Reader::next(QByteArray &chunk)
{
    if (m_end || !m_error.isEmpty())
        return false;
    ++m_chunk;
    const QByteArray length = m_in.read(4);
    // After the final chunk m_end stops the reading above, so running out of bytes here means the
    // file was cut between chunks or inside a length.
    if (length.size() != 4) {
        m_error = QStringLiteral("Kopia zapasowa jest urwana: brak jej końca");
        return false;
    }
    const quint32 size = qFromLittleEndian<quint32>(length.constData());
    // Checked before the read, so a damaged length cannot ask for a huge buffer. 17 is an empty
    // chunk; 16 is refused.
    if (size < crypto_secretstream_xchacha20poly1305_ABYTES || size > largestCipherChunk) {
        m_error = QStringLiteral("Kopia zapasowa jest uszkodzona (blok %1)").arg(m_chunk);
        return false;
    }
    const QByteArray cipher = m_in.read(size);
    if (cipher.size() != qsizetype(size)) {
        m_error = QStringLiteral("Kopia zapasowa jest urwana: brak jej końca");
        return false;
    }
    chunk.resize(size - crypto_secretstream_xchacha20poly1305_ABYTES);
    unsigned long long plainSize = 0;
    unsigned char tag = 0;
    const QByteArray &extra = m_chunk == 1 ? m_headerBytes : QByteArray();
    if (crypto_secretstream_xchacha20poly1305_pull(
            &m_state, reinterpret_cast<unsigned char *>(chunk.data()), &plainSize, &tag,
            reinterpret_cast<const unsigned char *>(cipher.constData()), size,
            reinterpret_cast<const unsigned char *>(extra.constData()), size_t(extra.size()))
        != 0) {
        m_error = m_chunk == 1 ? QStringLiteral("Kopia zapasowa jest uszkodzona (nagłówek lub blok 1)")
                               : QStringLiteral("Kopia zapasowa jest uszkodzona (blok %1)").arg(m_chunk);
        return false;
    }
    chunk.resize(qsizetype(plainSize));
    // The tag counts only because the chunk has just been authenticated. Bytes after it are an
    // error, even though this chunk itself decrypted.
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        m_end = true;
        if (!m_in.atEnd()) {
            m_error = QStringLiteral("Kopia zapasowa jest uszkodzona: dane po jej końcu");
            return false;
        }
    }
    return true;
}

} // namespace BackupCipher
