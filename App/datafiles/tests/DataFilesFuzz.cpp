// Random bytes through the three readers of the device data files: the
// schedule file and the two GPI files, the latter against a document double
// whose amplifiers, scenes, components and parameters the bytes may name.

#include "DataFilesTestDoc.h"
#include "EventScheduleFile.h"
#include "GpiFile.h"

#include <GuidPath.h>

#include <cstddef>
#include <cstdint>

namespace {

DataFilesTestDoc& document()
{
    static DataFilesTestDoc* doc = [] {
        auto* d = new DataFilesTestDoc;
        GUID amp{};
        stringToGuid(QStringLiteral("{A0000000-0000-4000-8000-000000000001}"), amp);
        const QString device = QStringLiteral("{DE000000-0000-4000-8000-000000000001}");
        d->amps.insert(device, {{GUID_NULL, 1, {}, {}, {}}, {amp, 1, QString(), {0, 1, 2}, {0, 3}}});
        const QString memory = appendPath(appendPath(device, guidToString(amp)), QStringLiteral("1"));
        const DWORD types[] = {0, 1, 5, 6, 10, 12, 7, 11};
        for (DWORD i = 0; i < 8; ++i)
            d->parameterTypes.insert(memory + QStringLiteral("|0/0/0/0/0/%1").arg(i), types[i]);
        return d;
    }();
    return *doc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString device = QStringLiteral("{DE000000-0000-4000-8000-000000000001}");
    switch (data[0] % 3) {
    case 0: {
        EventScheduleFile file;
        tagKXEVT_ITEMS events{};
        file.readImage(bytes, events);
        break;
    }
    case 1: {
        GpiInPorts ports(8);
        GpiInFile(device, &document()).readImage(bytes, ports);
        break;
    }
    default: {
        GpiOutPorts ports(8);
        GpiOutFile(device, &document()).readImage(bytes, ports);
        break;
    }
    }
    return 0;
}
