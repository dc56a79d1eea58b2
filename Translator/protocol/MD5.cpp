#include "MD5.h"

#include <cstring>
#include <new>

CMD5::CMD5() : m_hash(QCryptographicHash::Md5) {}

CMD5::~CMD5() = default;

void CMD5::init()
{
    m_hash.reset();
}

void CMD5::update(const void* data, quint32 length)
{
    if (data && length > 0)
        m_hash.addData(QByteArrayView(static_cast<const char*>(data), length));
}

void CMD5::finish(quint8* digest)
{
    const QByteArrayView result = m_hash.resultView();
    std::memcpy(digest, result.data(), kMd5Length);
    m_hash.reset();
}

void md5Digest(const void* data, quint32 length, quint8* digest)
{
    CMD5 md5;
    md5.init();
    md5.update(data, length);
    md5.finish(digest);
}

namespace {

// The argument rules that md5Text and md5Bytes share: whether there is
// something to digest (true), and if not, the call's result.
bool hasInput(const void* data, quint32 length, bool& result)
{
    if (!data || length == 0) {
        result = !data && length == 0;
        return false;
    }
    return true;
}

} // namespace

bool md5Text(const void* data, quint32 length, QString& text)
{
    bool result = false;
    if (!hasInput(data, length, result))
        return result;
    quint8 digest[kMd5Length];
    md5Digest(data, length, digest);
    appendMd5Text(digest, text);
    return true;
}

void appendMd5Text(const quint8* digest, QString& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (quint32 i = 0; i < kMd5Length; ++i) {
        text.append(QLatin1Char(kDigits[digest[i] >> 4]));
        text.append(QLatin1Char(kDigits[digest[i] & 0x0F]));
    }
}

bool md5Bytes(const void* data, quint32 length, quint32& outLength, std::unique_ptr<quint8[]>& outBuffer)
{
    bool result = false;
    if (!hasInput(data, length, result))
        return result;
    outBuffer.reset(new (std::nothrow) quint8[kMd5Length]);
    if (!outBuffer)
        return false;
    md5Digest(data, length, outBuffer.get());
    outLength = kMd5Length;
    return true;
}
