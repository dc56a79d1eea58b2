/*
 * Serves the read, write, delete and digest requests of a device from one map of path to bytes
 * held in memory. The caller first matches a request against expected(), then hands its block to
 * answer(), which checks the path and passes it to the helper for the sub-class. Every answer
 * starts with a status and the path, followed by the fields of that sub-class.
 */
#include "SimFiles.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

constexpr quint16 kReadFile = 0x00;
constexpr quint16 kWriteFile = 0x01;
constexpr quint16 kDeleteFile = 0x02;
constexpr quint16 kDigestFile = 0x04;

} // namespace

bool SimFiles::expected(quint16 subClass, quint16& command, QByteArray& types)
{
    switch (subClass) {
    case kReadFile:
    case kDigestFile:
        command = kSimRead;
        types = QByteArray(1, char(kSimBlob));
        return true;
    case kDeleteFile:
        command = kSimChange;
        types = QByteArray(1, char(kSimBlob));
        return true;
    case kWriteFile:
        command = kSimChange;
        types = QByteArray(2, char(kSimBlob));
        return true;
    default:
        return false;
    }
}

bool SimFiles::onDrive(const QString& path)
{
    static const QRegularExpression drives(QStringLiteral("^(g:\\\\|j:\\\\|LOG:\\\\|CURRENT:\\\\[0-9A-F]{4}\\\\)."),
                                           QRegularExpression::CaseInsensitiveOption);
    return drives.match(path).hasMatch();
}

SimBlock SimFiles::answer(quint16 subClass, const SimBlock* block)
{
    const QByteArray pathBytes = block ? block->at(0).value : QByteArray();
    const QString path = QString::fromLatin1(pathBytes);
    if (!block || !onDrive(path)) {
        // A refusal keeps the field count of the normal answer: three for read and write, two for
        // delete, four for digest.
        SimBlock refused{SimParam::u32(kSimRefused), SimParam::blob(pathBytes)};
        if (subClass == kReadFile)
            refused.append(SimParam::blob({}));
        else if (subClass == kWriteFile)
            refused.append(SimParam::u32(0));
        else if (subClass == kDigestFile)
            refused << SimParam::u32(0) << SimParam::blob({});
        return refused;
    }
    switch (subClass) {
    case kReadFile:
        return read(path);
    case kWriteFile:
        // Index 1 exists here because expected() asks for two blobs in a write.
        return write(path, block->at(1).value);
    case kDeleteFile:
        return remove(path);
    default:
        return digest(path);
    }
}

SimBlock SimFiles::read(const QString& path) const
{
    const auto found = m_files.constFind(path);
    if (found == m_files.cend())
        return {SimParam::u32(kNoSuchFile), SimParam::text(path), SimParam::blob({})};
    return {SimParam::u32(kSimOk), SimParam::text(path), SimParam::blob(*found)};
}

SimBlock SimFiles::write(const QString& path, const QByteArray& bytes)
{
    // Replaces the whole content. An empty write still leaves a file, which read() answers with
    // kSimOk, unlike a missing one.
    m_files.insert(path, bytes);
    return {SimParam::u32(kSimOk), SimParam::text(path), SimParam::u32(quint32(bytes.size()))};
}

SimBlock SimFiles::remove(const QString& path)
{
    const bool removed = m_files.remove(path) > 0;
    return {SimParam::u32(removed ? kSimOk : kNoSuchFile), SimParam::text(path)};
}

SimBlock SimFiles::digest(const QString& path) const
{
    const auto found = m_files.constFind(path);
    if (found == m_files.cend())
        return {SimParam::u32(kNoSuchFile), SimParam::text(path), SimParam::u32(0), SimParam::blob({})};
    return {SimParam::u32(kSimOk), SimParam::text(path), SimParam::u32(quint32(found->size())),
            SimParam::blob(QCryptographicHash::hash(*found, QCryptographicHash::Md5))};
}
