#include "RoleListData.h"

#include "ChunkFile.h"
#include "FilesLog.h"

#include <ComRuntime.h>
#include <GuidPath.h>
#include <Windows1252.h>

#include <cstring>

namespace {

constexpr int kInfoRecordLength = 32;

} // namespace

bool RoleListData::build(const QString& title, quint32 count, const tagKXROLE* roles, void** image, int* length)
{
    if (!image || !length || (count > 0 && !roles))
        return false;
    *image = nullptr;
    *length = 0;
    const qint64 itemBytes = qint64(count) * kRecordLength;
    if (kFixedLength + itemBytes > 0x7FFFFFFF)
        return false;

    QByteArray items;
    items.reserve(int(itemBytes));
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray password = encodeWindows1252(wideToString(roles[i].password));
        if (password.size() > kTextLength) {
            qCWarning(lcFiles) << "role" << i << "has a password longer than" << kTextLength
                               << "bytes; the role list is not built";
            return false;
        }
        QByteArray record(kRecordLength, '\0');
        putBigEndian32(record.data(), roles[i].security);
        std::memcpy(record.data() + 4, password.constData(), size_t(password.size()));
        putBigEndian16(record.data() + 20, quint16(i));
        items.append(record);
    }

    QByteArray info = fixedText(title, kTextLength);
    info.append(QByteArray(kInfoRecordLength - kTextLength, '\0'));

    QByteArray joined = chunkHeader("_ROLE_INFO_", 1, kInfoRecordLength) + info
                        + chunkHeader("_ROLE_ITEM_", count, kRecordLength) + items;
    const QByteArray whole = chunkHeader("_ROLE_LIST_", 1, quint32(joined.size())) + joined;

    void* out = CoTaskMemAlloc(size_t(whole.size()));
    if (!out)
        return false;
    std::memcpy(out, whole.constData(), size_t(whole.size()));
    *image = out;
    *length = int(whole.size());
    return true;
}
