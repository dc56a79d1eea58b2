#pragma once
#include <QCryptographicHash>
#include <QString>
#include <memory>

constexpr quint32 kMd5Length = 16;

// MD5 (RFC 1321) with which local files and the files on a device are
// compared. The digest is that of the RFC; the work is QCryptographicHash's.
class CMD5 {
public:
    CMD5();
    virtual ~CMD5();
    CMD5(const CMD5&) = delete;
    CMD5& operator=(const CMD5&) = delete;

    void init();
    void update(const void* data, quint32 length);
    // Writes the 16 digest bytes in the RFC's order and starts afresh.
    void finish(quint8* digest);

private:
    QCryptographicHash m_hash;
};

// The digest of one buffer.
void md5Digest(const void* data, quint32 length, quint8* digest);

// Appends the 32 upper-case hex digits of the buffer's digest to text.
// A set pointer with length 0, or no pointer with a length: false, text
// untouched. No pointer and length 0: true, text untouched.
bool md5Text(const void* data, quint32 length, QString& text);
// Appends the 32 upper-case hex digits of a 16-byte digest to text.
void appendMd5Text(const quint8* digest, QString& text);

// The same tests as md5Text; else hands the caller a new 16-byte buffer
// holding the digest, and sets outLength to 16.
bool md5Bytes(const void* data, quint32 length, quint32& outLength, std::unique_ptr<quint8[]>& outBuffer);
