// libFuzzer target: random bytes as a library list file ("*sla"), which
// anyone may send a user, through the reader the import uses.
#include "LibraryListFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<LibraryListEntry> entries;
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (readLibraryListText(text, QStringLiteral("/lists/fuzz.sla"), entries)) {
        for (const LibraryListEntry& entry : entries)
            static_cast<void>(entry.data.size() + entry.title.size());
    }
    return 0;
}
