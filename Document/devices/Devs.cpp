#include "Devs.h"

#include "DeviceGuids.h"
#include "DocLog.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "Mem.h"
#include "Scns.h"

#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <exception>
#include <map>
#include <memory>

Devs::~Devs()
{
    clearItems();
}

void Devs::clear()
{
    clearItems();
    m_indexes.clear();
}

HRESULT Devs::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, FolderIndexMap::requestType) && m_indexes.writeIndex(path, out))
        return S_OK;
    return DocObjMap::Get(type, path, out);
}

HRESULT Devs::GetList(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, DocGuid::DeviceCandidates))
        return out ? getCandidates(path, static_cast<tagKXDEVS*>(out)) : E_POINTER;
    if (!isRequestType(type, DocGuid::Device))
        return DocObjMap::GetList(type, path, out);
    if (!out)
        return E_POINTER;
    return getList(static_cast<tagKXDEVS*>(out));
}

HRESULT Devs::getCandidates(const QString& path, tagKXDEVS* out) const
{
    // The address goes last and takes the rest of the path, so that no
    // character of its text can shift the other parts.
    const qsizetype afterModel = path.indexOf(QLatin1Char('/'));
    const qsizetype afterNumber = afterModel < 0 ? -1 : path.indexOf(QLatin1Char('/'), afterModel + 1);
    bool numbered = false;
    const uint number =
        afterNumber < 0 ? 0 : QStringView(path).mid(afterModel + 1, afterNumber - afterModel - 1).toUInt(&numbered);
    if (!numbered || number > 0xFFFFu) {
        out->count = 0;
        out->items = nullptr;
        return E_INVALIDARG;
    }
    const QStringView model = QStringView(path).left(afterModel);
    const QStringView mac = QStringView(path).mid(afterNumber + 1);
    const auto matches = [&](const Dev& device) {
        const tagKXDEV* r = device.record();
        return r->no == number || (sameTextAnyCase(r->mac, mac) && sameTextAnyCase(r->desc, model));
    };
    QList<const Dev*> found;
    if (!m_candidates.candidates(WORD(number), mac, found))
        return getList(out, matches);
    found.removeIf([&](const Dev* device) { return !matches(*device); });
    return copyList(out, found);
}

void Devs::storeDevice(const QString& key, std::unique_ptr<Dev> device)
{
    // Joined first, so that the device leaves whatever part of the index a
    // failing add left behind.
    Dev* stored = device.get();
    stored->joinIndex(&m_candidates);
    storeItem(key, std::move(device));
    try {
        m_candidates.add(key, *stored);
    } catch (...) {
        removeItem(key);
        throw;
    }
}

HRESULT Devs::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestTypeOf(type, {DocGuid::SceneStore, DocGuid::SceneRecall})) {
        QString rest;
        Dev* device = findItem(path, rest);
        if (!device || !record)
            return E_FAIL;
        KXRecordArea area{};
        auto* request = reinterpret_cast<KXSceneRequest*>(area.bytes);
        request->device = device->record()->id;
        std::memcpy(static_cast<void*>(&request->scene), record, sizeof(tagKXSCN));
        return device->Set(type, rest, area.bytes, change);
    }
    if (isRequestType(type, DocGuid::UnbindOffline))
        return unbindOffline();
    if (isRequestTypeOf(type, {DocGuid::SaveData, DocGuid::LoadData})) {
        Dev* device = item(firstPathPart(path));
        return device ? device->Set(type, path, record, change) : E_FAIL;
    }
    return DocObjMap::Set(type, path, record, change);
}

HRESULT Devs::unbindOffline()
{
    const QStringList all = keys();
    for (const QString& key : all) {
        Dev* device = item(key);
        if (!device)
            continue;
        const QString common = appendPath(guidToString(device->record()->id), QLatin1String(kxNullGuidText)).toLower();
        KXRecordArea state{};
        if (FAILED(Get(&DocGuid::DeviceStatus, common, state.bytes)))
            return E_FAIL;
        if (*reinterpret_cast<const DWORD*>(state.bytes) == 0)
            device->Set(&DocGuid::UnbindOffline, common, nullptr, nullptr);
    }
    return S_OK;
}

HRESULT Devs::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!isRequestType(type, DocGuid::Device))
        return DocObjMap::Insert(type, path, record, index, change);
    if (!record)
        return E_POINTER;
    QString rest;
    const QString key = firstPathPart(path);
    if (findItem(path, rest) || !m_indexes.allocateIndex(key))
        return E_FAIL;
    try {
        storeDevice(path, std::make_unique<Dev>(m_host, *static_cast<const tagKXDEV*>(record)));
    } catch (const std::exception&) {
        m_indexes.removeIndex(key);
        return E_FAIL;
    }
    Dev* device = item(path);
    device->computeFolder();
    if (!device->addDefaultAmp()) {
        Remove(type, path, nullptr, nullptr);
        return E_FAIL;
    }
    device->initSamplingRate();
    device->masterSelect().refresh();
    reportChange(change, DocGuid::DeviceInserted);
    return S_OK;
}

void Devs::removeFolder(const Dev& device)
{
    if (!device.folder().isEmpty() && QFileInfo(device.folder()).isDir())
        removeDirTree(device.folder());
}

HRESULT Devs::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, DocGuid::Device))
        return DocObjMap::Remove(type, path, record, change);
    QString rest;
    const Dev* device = findItem(path, rest);
    if (!device)
        return E_FAIL;
    removeFolder(*device);
    m_indexes.removeIndex(firstPathPart(path));
    reportChange(change, DocGuid::DeviceRemoved);
    return removeItem(path) ? S_OK : E_FAIL;
}

bool Devs::isMemoryInSceneList(const QString& path) const
{
    const Dev* device = item(pathPart(path, 0).toLower());
    return device && device->amps().isMemoryInSceneList(path);
}

// ---- project file ----------------------------------------------------------------------------

HRESULT Devs::writeXml(QDomElement& deviceMap)
{
    for (auto it = begin(); it != end(); ++it) {
        const int index = m_indexes.index(firstPathPart(it.key()));
        if (index == 0) {
            qCWarning(lcDoc) << "device" << it.key() << "has no folder index";
            return E_FAIL;
        }
        if (FAILED(it.value()->writeXml(deviceMap, index)))
            return E_FAIL;
    }
    return S_OK;
}

bool Devs::checkXml(const QDomElement& deviceMap, QString& error) const
{
    // Indexes of devices already present count as taken.
    QSet<QString> indexes;
    for (auto it = begin(); it != end(); ++it)
        indexes.insert(QString::number(m_indexes.index(firstPathPart(it.key()))));
    for (QDomElement device = deviceMap.firstChildElement(QStringLiteral("Device")); !device.isNull();
         device = device.nextSiblingElement(QStringLiteral("Device"))) {
        GUID guid{};
        const QString id = device.attribute(QStringLiteral("ID"));
        if (!stringToGuid(id, guid) || !stringToGuid(device.attribute(QStringLiteral("Area")), guid)) {
            error = QStringLiteral("device \"%1\" has no valid ID or Area").arg(id);
            return false;
        }
        const QString desc = device.attribute(QStringLiteral("Desc"));
        if (!desc.isEmpty() && !isPlainFileName(desc)) {
            error = QStringLiteral("device model \"%1\" is no plain file name").arg(desc);
            return false;
        }
        const QString indexText = device.attribute(QStringLiteral("FIndex"));
        const int folderIndex = FolderIndexMap::indexOf(indexText);
        if (folderIndex == 0) {
            error = FolderIndexMap::badIndexError(QStringLiteral("Device"), id, indexText);
            return false;
        }
        const QString index = QString::number(folderIndex);
        if (indexes.contains(index)) {
            error = QStringLiteral("two devices have the folder index %1").arg(index);
            return false;
        }
        indexes.insert(index);
        for (QDomElement ampMap = device.firstChildElement(QStringLiteral("AmpMap")); !ampMap.isNull();
             ampMap = ampMap.nextSiblingElement(QStringLiteral("AmpMap"))) {
            if (!Amps::checkXml(ampMap, error))
                return false;
        }
    }
    return true;
}

bool Devs::checkSetupFiles(const QDomElement& deviceMap, const QString& setupFolder, QString& error)
{
    // A scratch memory of each number takes every file of that number in turn.
    std::map<QString, std::unique_ptr<Mem>> scratch;
    const QLatin1String fIndex("FIndex");
    for (QDomElement device = deviceMap.firstChildElement(QStringLiteral("Device")); !device.isNull();
         device = device.nextSiblingElement(QStringLiteral("Device"))) {
        const QString deviceFolder =
            setupFolder + QStringLiteral("/Devs/") + QString::number(FolderIndexMap::indexOf(device.attribute(fIndex)));
        for (QDomElement ampMap = device.firstChildElement(QStringLiteral("AmpMap")); !ampMap.isNull();
             ampMap = ampMap.nextSiblingElement(QStringLiteral("AmpMap"))) {
            for (QDomElement amp = ampMap.firstChildElement(QStringLiteral("Amp")); !amp.isNull();
                 amp = amp.nextSiblingElement(QStringLiteral("Amp"))) {
                // Only an amplifier with scenes reads recall-safe files.
                if (!amp.hasAttribute(QStringLiteral("ID"))
                    || amp.firstChildElement(QStringLiteral("SceneMap")).isNull())
                    continue;
                const QString ampFolder =
                    deviceFolder + QLatin1Char('/') + QString::number(FolderIndexMap::indexOf(amp.attribute(fIndex)));
                for (const QString& number : Scns::sceneMemoriesOf(amp.attribute(QStringLiteral("Desc")))) {
                    std::unique_ptr<Mem>& memory = scratch[number];
                    if (!memory) {
                        memory = std::make_unique<Mem>(tagKXMEM{number.toUInt()});
                        if (!memory->open(nullptr, QString(), 0)) {
                            error = QStringLiteral("no memory can be made to check its setup files");
                            return false;
                        }
                    }
                    if (FAILED(memory->readRecallSafe(ampFolder))) {
                        error = QStringLiteral("the setup file \"%1\" is damaged")
                                    .arg(Mem::recallSafeFile(memory->memoryFolder(ampFolder)));
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

HRESULT Devs::readXml(const QDomElement& deviceMap, docxml::ReadElements elements)
{
    QString error;
    if (!checkXml(deviceMap, error)) {
        qCWarning(lcDoc).noquote() << "the project's devices cannot be read:" << error;
        return E_FAIL;
    }
    const QString tag = QStringLiteral("Device");
    for (QDomElement device = deviceMap.firstChildElement(tag); !device.isNull();) {
        const QDomElement next = device.nextSiblingElement(tag);
        if (FAILED(readDevice(device)))
            return E_FAIL;
        docxml::release(device, elements);
        device = next;
    }
    return S_OK;
}

HRESULT Devs::readDevice(const QDomElement& element)
{
    const QString id = element.attribute(QStringLiteral("ID"));
    KXDevInfo info;
    tagKXDEV* r = info.record();
    if (!stringToGuid(id, r->id) || !stringToGuid(element.attribute(QStringLiteral("Area")), r->area))
        return E_FAIL;
    r->label = toWideString(element.attribute(QStringLiteral("Label")));
    r->desc = toWideString(element.attribute(QStringLiteral("Desc")));
    // An unbound device is written with an empty "Mac"; it stays unbound.
    const QString mac = element.attribute(QStringLiteral("Mac"));
    r->mac = mac.isEmpty() ? nullptr : toWideString(mac);
    r->no = WORD(docxml::toDword(element.attribute(QStringLiteral("No"))));
    const QString key = id.toLower();
    try {
        auto device = std::make_unique<Dev>(m_host, *r);
        m_indexes.setIndex(key, FolderIndexMap::indexOf(element.attribute(QStringLiteral("FIndex"))));
        storeDevice(key, std::move(device));
    } catch (const std::exception&) {
        return E_FAIL;
    }
    // The folder follows the index just registered, so that the device's
    // removal takes its own numbered folder.
    Dev* device = item(key);
    device->computeFolder();
    if (!device->readXml(element)) {
        Remove(&DocGuid::Device, key, nullptr, nullptr);
        return E_FAIL;
    }
    return S_OK;
}
