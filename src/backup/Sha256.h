#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <sodium.h>

// SHA-256 of a stream, the manifest's hash. On a processor with the SHA
// instructions the blocks go through them, several times as fast as
// libsodium's portable code, which hashes everywhere else; the result is
// the same either way.
class Sha256
{
public:
    Sha256();
    void add(const char *data, qint64 size);
    // The hash in hexadecimal; nothing may be added after it.
    QByteArray hex();

    // Whether the processor's SHA instructions do the work.
    static bool usesProcessor();

private:
    void addBlocks(const unsigned char *data, std::size_t count);

    bool m_processor;
    std::uint32_t m_state[8];
    unsigned char m_pending[64];
    std::size_t m_pendingSize = 0;
    std::uint64_t m_length = 0;
    crypto_hash_sha256_state m_portable{};
};
