#include "AlertSetupFile.h"

#include "ChunkFile.h"

#include <FolderFunctions.h>

#include <QFile>
#include <cstring>
#include <new>

// Named, not anonymous: the sources are compiled in batches.
namespace AlertSetupLayout {

constexpr int kRuleSize = int(sizeof(T_ALRT_FL_RULE_ITEM));
constexpr quint16 kHighestAlertType = 4;
const char kSetupTag[] = "_ALRT_SETUP_";

// The sub-index means something only for these kinds; elsewhere the dialog
// may leave anything in it, which must not come back as a setting.
bool carriesSubIndex(quint16 kind)
{
    return kind == 1 || kind == 2 || kind == 5 || kind == 6;
}

void readRule(const char* r, T_ALRT_FL_RULE_ITEM& out)
{
    std::memset(&out, 0, sizeof out);
    out.alertId = readBigEndian32(r);
    out.enabled = readBigEndian16(r + 4);
    out.alertType = readBigEndian16(r + 6);
    out.kind = readBigEndian16(r + 8);
    if (carriesSubIndex(out.kind))
        out.subIndex = readBigEndian16(r + 10);
    std::memcpy(out.gpiFlags, r + 28, sizeof out.gpiFlags);
    out.faultOutput = readBigEndian16(r + 26);
}

bool readWhole(const QString& path, QByteArray& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    try {
        out = file.readAll();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return file.error() == QFileDevice::NoError;
}

// A text field of a data set record ends at its last byte at the latest, so
// that the dialog can take it as a terminated string.
template <size_t N>
void endText(char (&text)[N])
{
    text[N - 1] = '\0';
}

} // namespace AlertSetupLayout

AlertSetupFile::AlertSetupFile() : m_fileName(QStringLiteral("ALRT_SETUP.DAT")) {}

QString AlertSetupFile::filePath(const QString& folder) const
{
    if (folder.isEmpty() || m_fileName.isEmpty())
        return folder + m_fileName;
    return folder + QLatin1Char('/') + m_fileName;
}

bool AlertSetupFile::build(const AlertRuleRecords& rules)
{
    using namespace AlertSetupLayout;
    m_image = QByteArray();
    try {
        QByteArray image = chunkHeader(kSetupTag, 0, kRuleSize);
        image.reserve(kChunkHeaderSize + qsizetype(rules.size()) * kRuleSize);
        quint32 count = 0;
        for (const auto& rule : rules) {
            if (!rule)
                continue;
            image.append(reinterpret_cast<const char*>(rule.get()), kRuleSize);
            ++count;
        }
        putBigEndian32(image.data() + 32, count);
        m_image = image;
    } catch (const std::bad_alloc&) {
        m_image = QByteArray();
        return false;
    }
    return true;
}

bool AlertSetupFile::save(const QString& folder) const
{
    if (m_image.isEmpty())
        return false;
    makeDirPath(folder);
    return replaceFileContent(filePath(folder), m_image);
}

bool AlertSetupFile::readImage(const QString& folder, QByteArray& out) const
{
    return AlertSetupLayout::readWhole(filePath(folder), out);
}

bool AlertSetupFile::load(const QString& folder, AlertRuleRecords& rules)
{
    using namespace AlertSetupLayout;
    QByteArray bytes;
    ChunkHeader header;
    if (!readWhole(filePath(folder), bytes) || !readChunkHeader(bytes.constData(), bytes.size(), header))
        return false;
    // A count beyond the file's bytes marks a damaged file: taking the rules
    // that fit would let the dialog save the others away without a word.
    if (qint64(header.count) * kRuleSize > bytes.size() - kChunkHeaderSize)
        return false;
    AlertRuleRecords read;
    for (quint32 i = 0; i < header.count; ++i) {
        const char* r = bytes.constData() + kChunkHeaderSize + qsizetype(i) * kRuleSize;
        if (readBigEndian16(r + 6) > kHighestAlertType)
            continue;
        try {
            auto rule = std::make_shared<T_ALRT_FL_RULE_ITEM>();
            readRule(r, *rule);
            read.append(rule);
        } catch (const std::bad_alloc&) {
            continue;
        }
    }
    std::memset(&m_header, 0, sizeof m_header);
    std::memcpy(m_header.tag, bytes.constData(), sizeof m_header.tag);
    m_header.version = header.version;
    m_header.format = header.format;
    m_header.count = header.count;
    m_header.size = header.size;
    rules.append(read);
    return true;
}

bool AlertSetupFile::loadDataSets(const QString& path, AlertDataSetRecords& records) const
{
    AlertDataSetRecords read;
    if (!readAlertDataSetFile(path, read))
        return false;
    for (const auto& record : std::as_const(read)) {
        AlertSetupLayout::endText(record->text1);
        AlertSetupLayout::endText(record->text100);
        AlertSetupLayout::endText(record->text124);
    }
    records.append(read);
    return true;
}
