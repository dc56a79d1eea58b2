#include "Amps.h"

#include "DeviceGuids.h"
#include "DocLog.h"
#include "DocXml.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "Mems.h"
#include "Scns.h"

#include <QSet>

#include <exception>
#include <memory>

Amps::~Amps()
{
    clearItems();
}

HRESULT Amps::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, FolderIndexMap::requestType) && m_indexes.writeIndex(path, out))
        return S_OK;
    return DocObjMap::Get(type, path, out);
}

HRESULT Amps::GetList(const GUID* type, const QString& path, void* out)
{
    if (!isRequestType(type, DocGuid::Amplifier))
        return DocObjMap::GetList(type, path, out);
    if (!out)
        return E_POINTER;
    return getList(static_cast<tagKXAMPS*>(out));
}

HRESULT Amps::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (isRequestType(type, DocGuid::SamplingFrequency)) {
        for (Amp* amp : *this) {
            if (FAILED(amp->Set(type, path, record, change)))
                return E_FAIL;
        }
        reportChange(change, DocGuid::SamplingFrequency);
        return S_OK;
    }
    if (isRequestTypeOf(type, {DocGuid::SaveData, DocGuid::LoadData})) {
        Amp* amp = item(pathPart(path, 1));
        return amp ? amp->Set(type, path, record, change) : E_FAIL;
    }
    return DocObjMap::Set(type, path, record, change);
}

HRESULT Amps::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!isRequestType(type, DocGuid::Amplifier))
        return DocObjMap::Insert(type, path, record, index, change);
    if (!record)
        return E_POINTER;
    const QString key = removeFirstPathPart(path).toLower();
    if (contains(key) || !m_indexes.allocateIndex(key))
        return E_FAIL;
    try {
        storeItem(key, std::make_unique<Amp>(m_host, *static_cast<const tagKXAMP*>(record)));
    } catch (const std::exception&) {
        m_indexes.removeIndex(key);
        return E_FAIL;
    }
    if (!item(key)->init(path)) {
        discard(key);
        return E_FAIL;
    }
    reportChange(change, DocGuid::AmpInserted);
    return S_OK;
}

HRESULT Amps::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, DocGuid::Amplifier))
        return DocObjMap::Remove(type, path, record, change);
    const QString key = firstPathPart(path);
    Amp* amp = item(key);
    if (!amp)
        return E_FAIL;
    amp->Remove(type, path, record, nullptr);
    m_indexes.removeIndex(key);
    reportChange(change, DocGuid::AmpRemoved);
    return removeItem(path) ? S_OK : E_FAIL;
}

void Amps::discard(const QString& key)
{
    // The folder goes only when it was computed: Amp::Remove knows.
    if (Amp* amp = item(key))
        amp->Remove(&DocGuid::Amplifier, key, nullptr, nullptr);
    m_indexes.removeIndex(key);
    removeItem(key);
}

bool Amps::isMemoryInSceneList(const QString& path) const
{
    const Amp* amp = item(pathPart(path, 1).toLower());
    return amp && amp->isSceneMemory(pathPart(path, 2));
}

// ---- project file ----------------------------------------------------------------------------

HRESULT Amps::writeXml(const GUID&, QDomElement& ampMap)
{
    for (auto it = begin(); it != end(); ++it) {
        const int index = m_indexes.index(it.key());
        if (index == 0) {
            qCWarning(lcDoc) << "amplifier" << it.key() << "has no folder index";
            return E_FAIL;
        }
        if (FAILED(it.value()->writeXml(ampMap, index)))
            return E_FAIL;
    }
    return S_OK;
}

bool Amps::checkXml(const QDomElement& ampMap, QString& error)
{
    QSet<QString> indexes;
    for (QDomElement amp = ampMap.firstChildElement(QStringLiteral("Amp")); !amp.isNull();
         amp = amp.nextSiblingElement(QStringLiteral("Amp"))) {
        if (!amp.hasAttribute(QStringLiteral("ID")))
            continue;
        const QString id = amp.attribute(QStringLiteral("ID"));
        GUID guid{};
        if (!stringToGuid(id, guid)) {
            error = QStringLiteral("amplifier \"%1\" has no valid ID").arg(id);
            return false;
        }
        const QString desc = amp.attribute(QStringLiteral("Desc"));
        if (!desc.isEmpty() && !isPlainFileName(desc)) {
            error = QStringLiteral("amplifier model \"%1\" is no plain file name").arg(desc);
            return false;
        }
        // The installed description the amplifier's memories are built from:
        // one the read could not build them from would refuse the project
        // only after the open project had gone.
        if (!Mems::checkDesc(desc, error))
            return false;
        const QString indexText = amp.attribute(QStringLiteral("FIndex"));
        const int folderIndex = FolderIndexMap::indexOf(indexText);
        if (folderIndex == 0) {
            error = FolderIndexMap::badIndexError(QStringLiteral("Amp"), id, indexText);
            return false;
        }
        const QString index = QString::number(folderIndex);
        if (indexes.contains(index)) {
            error = QStringLiteral("two amplifiers of one device have the folder index %1").arg(index);
            return false;
        }
        indexes.insert(index);
        const QDomElement sceneMap = amp.firstChildElement(QStringLiteral("SceneMap"));
        for (QDomElement scenes = sceneMap; !scenes.isNull();
             scenes = scenes.nextSiblingElement(QStringLiteral("SceneMap"))) {
            if (!Scns::checkXml(scenes, error))
                return false;
        }
    }
    return true;
}

HRESULT Amps::readXml(const QDomElement& ampMap, const GUID& deviceId)
{
    for (QDomElement amp = ampMap.firstChildElement(QStringLiteral("Amp")); !amp.isNull();
         amp = amp.nextSiblingElement(QStringLiteral("Amp"))) {
        if (FAILED(readAmp(amp, deviceId)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Amps::readAmp(const QDomElement& element, const GUID& deviceId)
{
    if (!element.hasAttribute(QStringLiteral("ID")))
        return S_OK;
    const QString id = element.attribute(QStringLiteral("ID"));
    KXAmpInfo info;
    tagKXAMP* r = info.record();
    if (!stringToGuid(id, r->id))
        return E_FAIL;
    r->no = WORD(docxml::toDword(element.attribute(QStringLiteral("No"))));
    r->label = toWideString(element.attribute(QStringLiteral("Label"), QStringLiteral("amp")));
    r->desc = toWideString(element.attribute(QStringLiteral("Desc")));
    const QString key = id.toLower();
    try {
        auto amp = std::make_unique<Amp>(m_host, *r);
        m_indexes.setIndex(key, FolderIndexMap::indexOf(element.attribute(QStringLiteral("FIndex"))));
        storeItem(key, std::move(amp));
    } catch (const std::exception&) {
        return E_FAIL;
    }
    if (!item(key)->readXml(appendPath(guidToString(deviceId), id), element, deviceId)) {
        discard(key);
        return E_FAIL;
    }
    return S_OK;
}
