/*
 * Hashes a stream with SHA-256 through one of two engines, picked when the object is built and
 * kept for its life. With the SHA instructions, add() cuts the stream into 64-byte blocks, holds
 * the remainder in m_pending and sends whole blocks through addBlocks() into m_state; hex() pads
 * what is held and writes the state out. Otherwise add() and hex() work on libsodium's state, and
 * m_state, m_pending and m_length play no part. Call hex() once and last, because finishing
 * changes the state it reads.
 */
#include "backup/Sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The target attribute and the __builtin_cpu calls below are GCC and Clang extensions, so a build
// without them has libsodium's code alone.
#define KURANDIS_SHA_INSTRUCTIONS 1
#endif

namespace {

constexpr std::uint32_t initialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

#ifdef KURANDIS_SHA_INSTRUCTIONS
// Aligned to 16 bytes because _mm_load_si128 demands it; reading from index 4 * group keeps to
// that step.
alignas(16) constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The compression of `count` 64-byte blocks with the SHA instructions; the
// state is kept as the instructions want it (ABEF, CDGH) while they run.
__attribute__((target("sha,sse4.1,ssse3"))) void processorBlocks(std::uint32_t state[8], const unsigned char *data,
                                                                 std::size_t count)
{
    // Reverses the bytes within each 32-bit word: SHA-256 reads its words big-endian, the
    // processor little-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The state arrives as ABCD and EFGH; this and the next three steps regroup it into the two
    // halves the round instruction takes.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[0])), 0xB1);
    __m128i cdgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[4])), 0x1B);
    __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);
    for (; count > 0; --count, data += 64) {
        // Kept because SHA-256 adds the state from before the block to the outcome of its 64
        // rounds.
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        // The message schedule, four words at a time, in a ring of four.
        __m128i words[4];
        for (int group = 0; group < 16; ++group) {
            __m128i &w = words[group % 4];
            // The first four groups load the block's 16 words. Each later one overwrites the
            // oldest in the ring: group 4 turns words[0] from W0..W3 into W16..W19, with words[1]
            // to words[3] still holding W4..W15.
            if (group < 4)
                w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * group)), byteSwap);
            else
                w = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(w, words[(group + 1) % 4]),
                                  _mm_alignr_epi8(words[(group + 3) % 4], words[(group + 2) % 4], 4)),
                    words[(group + 3) % 4]);
            const __m128i message =
                _mm_add_epi32(w, _mm_load_si128(reinterpret_cast<const __m128i *>(&roundConstants[4 * group])));
            // Each call does two rounds. The first leaves the new ABEF in cdgh while the old abef
            // serves as CDGH; the second swaps the roles back, so the names are right again after
            // each group.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(message, 0x0E));
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the regrouping, so m_state is in plain A to H order between calls.
    tmp = _mm_shuffle_epi32(abef, 0x1B);
    cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[0]), _mm_blend_epi16(tmp, cdgh, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[4]), _mm_alignr_epi8(cdgh, tmp, 8));
}
#endif

bool processorHasSha()
{
#ifdef KURANDIS_SHA_INSTRUCTIONS
    __builtin_cpu_init();
    // processorBlocks() is compiled for all three sets; on a processor lacking one of them it
    // could stop the program with an illegal instruction.
    return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

} // namespace

bool Sha256::usesProcessor()
{
    static const bool has = processorHasSha();
    return has;
}

Sha256::Sha256() : m_processor(usesProcessor())
{
    std::memcpy(m_state, initialState, sizeof m_state);
    if (!m_processor)
        crypto_hash_sha256_init(&m_portable);
}

void Sha256::addBlocks(const unsigned char *data, std::size_t count)
{
#ifdef KURANDIS_SHA_INSTRUCTIONS
    processorBlocks(m_state, data, count);
#else
    // Not reached in such a build: processorHasSha() is false there, and the callers test
    // m_processor first.
    Q_UNUSED(data);
    Q_UNUSED(count);
#endif
}

void Sha256::add(const char *data, qint64 size)
{
    if (size <= 0)
        return;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    if (!m_processor) {
        crypto_hash_sha256_update(&m_portable, bytes, static_cast<unsigned long long>(size));
        return;
    }
    auto left = static_cast<std::size_t>(size);
    m_length += left;
    if (m_pendingSize > 0) {
        // Tops up the held block first. With 10 bytes held and 70 added, 54 complete the block,
        // and the other 16 become the new remainder below.
        const std::size_t taken = std::min(left, sizeof m_pending - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, bytes, taken);
        m_pendingSize += taken;
        bytes += taken;
        left -= taken;
        if (m_pendingSize < sizeof m_pending)
            return;
        addBlocks(m_pending, 1);
        m_pendingSize = 0;
    }
    addBlocks(bytes, left / 64);
    bytes += left / 64 * 64;
    // Stays below 64 between calls, since a full block is hashed at once; hex() relies on it to
    // have room for the 0x80 byte.
    m_pendingSize = left % 64;
    std::memcpy(m_pending, bytes, m_pendingSize);
}

QByteArray Sha256::hex()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    if (!m_processor) {
        crypto_hash_sha256_final(&m_portable, digest);
    } else {
        // The padding: a one bit, zeros, and the length in bits, big-endian.
        unsigned char tail[128] = {};
        std::memcpy(tail, m_pending, m_pendingSize);
        tail[m_pendingSize] = 0x80;
        // The 0x80 byte and the 8 length bytes must fit behind the data: 55 + 1 + 8 = 64 fills one
        // block, while 56 held bytes need a second.
        const std::size_t tailSize = m_pendingSize < 56 ? 64 : 128;
        const std::uint64_t bits = m_length * 8;
        for (int i = 0; i < 8; ++i)
            tail[tailSize - 1 - std::size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
        addBlocks(tail, tailSize / 64);
        for (int i = 0; i < 8; ++i) {
            digest[4 * i] = static_cast<unsigned char>(m_state[i] >> 24);
            digest[4 * i + 1] = static_cast<unsigned char>(m_state[i] >> 16);
            digest[4 * i + 2] = static_cast<unsigned char>(m_state[i] >> 8);
            digest[4 * i + 3] = static_cast<unsigned char>(m_state[i]);
        }
    }
    return QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex();
}
