/*
 * Holds key bytes in a buffer of its own and zeroes it on destruction and before reassignment.
 */
#include "backup/SecretBytes.h"

#include <sodium.h>

SecretBytes::SecretBytes(int size) : m_bytes(size, '\0') {}

SecretBytes::SecretBytes(QByteArray bytes) : m_bytes(std::move(bytes))
{
    // With a shared buffer, data() in wipe() would detach and zero only the new copy.
    m_bytes.detach();
}

SecretBytes::~SecretBytes()
{
    wipe();
}

// Copies the bytes themselves, for the same reason.
SecretBytes::SecretBytes(const SecretBytes &other) : m_bytes(other.m_bytes.constData(), other.m_bytes.size()) {}

SecretBytes &SecretBytes::operator=(const SecretBytes &other)
{
    if (this != &other) {
        wipe();
        m_bytes = QByteArray(other.m_bytes.constData(), other.m_bytes.size());
    }
    return *this;
}

void SecretBytes::wipe()
{
    if (!m_bytes.isEmpty())
        sodium_memzero(m_bytes.data(), size_t(m_bytes.size()));
    m_bytes.clear();
}
