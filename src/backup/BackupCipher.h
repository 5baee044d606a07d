#pragma once

#include "backup/SecretBytes.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sodium.h>

class QIODevice;

// The encryption of a backup file, around the archive inside it.
//
// The file: a header in the clear, then the archive in chunks of libsodium's
// secretstream (XChaCha20-Poly1305) under a key made for this backup alone.
//   header: "KBKFILE1" | the practice's backup public key (32) | its secret key
//           locked with the backup passphrase (BackupKeys) | this backup's key
//           sealed to the public key (crypto_box_seal, 80) | the stream header (24)
//   chunks: length of the ciphertext (4, LE) | ciphertext; the first chunk
//           authenticates the header too, the last is tagged final.
// A flipped byte fails its chunk, a cut file lacks the final chunk, a changed
// header fails the first chunk.
namespace BackupCipher {

struct Header {
    QByteArray publicKey;
    QByteArray lockedSecretKey;
    QByteArray sealedStreamKey;
    QByteArray streamHeader;

    QByteArray encode() const;
};

// The header at the start of `in`; nullopt (and why, in Polish) when the file
// is no backup or is cut inside its header.
std::optional<Header> readHeader(QIODevice &in, QString *error);

// This backup's key, opened with the backup passphrase; nullopt (and why)
// when the passphrase does not fit.
std::optional<SecretBytes> openStreamKey(const Header &header, const QString &passphrase, QString *error);

// Encrypts what is written into `out`: the header at begin(), full chunks as
// they fill, the final chunk at finish().
class Writer
{
public:
    explicit Writer(QIODevice &out) : m_out(out) {}
    bool begin(const QByteArray &publicKey, const QByteArray &lockedSecretKey);
    bool write(const char *data, qint64 size);
    bool finish();
    // The key of this backup, for the check that reads it back.
    const SecretBytes &streamKey() const { return m_key; }
    const Header &header() const { return m_header; }
    QString error() const { return m_error; }

private:
    bool push(bool final);

    QIODevice &m_out;
    Header m_header;
    QByteArray m_headerBytes;
    SecretBytes m_key;
    crypto_secretstream_xchacha20poly1305_state m_state{};
    QByteArray m_pending;
    bool m_first = true;
    QString m_error;
};

// Decrypts the chunks after the header, one at a time.
class Reader
{
public:
    Reader(QIODevice &in, const Header &header, const SecretBytes &streamKey);
    // The next chunk's plain bytes (possibly empty); false at the end (atEnd())
    // or on a damaged or cut file (error()).
    bool next(QByteArray &chunk);
    bool atEnd() const { return m_end; }
    QString error() const { return m_error; }

private:
    QIODevice &m_in;
    QByteArray m_headerBytes;
    crypto_secretstream_xchacha20poly1305_state m_state{};
    int m_chunk = 0;
    bool m_end = false;
    QString m_error;
};

constexpr qint64 chunkSize = 1 << 20;

} // namespace BackupCipher
