#pragma once
// What a test reads back from a real document's lists, copied out of the
// records the document hands over (which go when the list holder goes).

#include <CoreGuids.h>
#include <DocPath.h>
#include <GuidPath.h>
#include <KXData.h>
#include <KXInfo.h>
#include <KXInterfaces.h>

#include <QList>

#include <cstring>
#include <QString>

struct DocumentDevice {
    GUID id;
    GUID area;
    QString label;
    QString mac;
    QString version;
    int no;
};

inline QList<DocumentDevice> documentDevices(IKXEventList* list)
{
    KXDevData found;
    DocPath all(QString{});
    QList<DocumentDevice> result;
    if (FAILED(list->GetList(&DocGuid::Device, all.record(), found.list())))
        return result;
    for (ULONG i = 0; i < found.count(); ++i) {
        const tagKXDEV& d = found.items()[i];
        result.append({d.id, d.area, wideToString(d.label), wideToString(d.mac), wideToString(d.extra), d.no});
    }
    return result;
}

inline QList<GUID> documentAreas(IKXEventList* list)
{
    KXAreaData found;
    DocPath all(QString{});
    QList<GUID> result;
    if (SUCCEEDED(list->GetList(&DocGuid::Area, all.record(), found.list()))) {
        for (ULONG i = 0; i < found.count(); ++i)
            result.append(found.items()[i].id);
    }
    return result;
}

// The stored status of the device's main unit; 0 when there is none.
inline quint32 mainUnitStatus(IKXEventList* list, const GUID& device)
{
    DocPath path(appendPath(guidToString(device), QString::fromLatin1(kxNullGuidText)));
    KXRecordArea area{};
    if (FAILED(list->Get(&DocGuid::DeviceStatus, path.record(), area.bytes)))
        return 0;
    quint32 status = 0;
    std::memcpy(&status, area.bytes, sizeof status);
    return status;
}
