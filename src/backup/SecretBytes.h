#pragma once

#include <QByteArray>

// Key bytes that are wiped when they go out of use, so a key lingers in
// memory no longer than the step that needs it.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(int size);
    explicit SecretBytes(QByteArray bytes);
    ~SecretBytes();
    SecretBytes(const SecretBytes &other);
    SecretBytes &operator=(const SecretBytes &other);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    int size() const { return int(m_bytes.size()); }
    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_bytes.data()); }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(m_bytes.constData()); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    void wipe();
    QByteArray m_bytes;
};
