/*
 * Matches a link item whose scene is not in the document yet with the scene insert that later
 * brings it. Two maps are chained: a store leaves number to GUID, a waiting item leaves GUID to
 * item path, and an inserted scene follows its number through the first map into the second. The
 * keys in both begin with device and amplifier, and an entry is taken out when it is used.
 */
#include "SLinkMaps.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SceneGuids.h"

SLinkMaps::SLinkMaps(IUnknown* host, DocItem* devices, DocItem* areas)
    : m_host(host), m_devices(devices), m_areas(areas)
{
}

SLinkMaps::~SLinkMaps() = default;

void SLinkMaps::recordSceneNumber(const QString& storePath, const tagKXSCN& scene)
{
    m_storedNumbers.insert(concatPath(pathHead(2, storePath), QString::number(scene.no)), guidToString(scene.id));
}

bool SLinkMaps::checkSceneOfItem(const QString& ampPath, const QString& itemPath, const tagKXSLINK_ITEM& item)
{
    const QString scenePath = concatPath(ampPath, guidToString(item.scene));
    KXScnInfo scene;
    if (m_devices && SUCCEEDED(m_devices->Get(&DocGuid::Scene, scenePath.toLower(), scene.record())))
        return true;
    m_pending.insert(scenePath, itemPath);
    return false;
}

void SLinkMaps::onSceneInserted(const QString& insertPath, const tagKXSCN& scene)
{
    if (!m_clientServices) {
        if (!m_host || FAILED(m_host->QueryInterface(IID_IKXClientServices, m_clientServices.putVoid())))
            return;
        if (!m_clientServices)
            return;
    }
    const QString d = pathHead(2, insertPath);
    const QString numberKey = concatPath(d, QString::number(scene.no));
    if (!m_storedNumbers.contains(numberKey))
        return;
    // If scene 5 was stored as GUID A and arrives as B, 5 leads to A, A to the waiting item, and
    // the item goes in naming B.
    const QString older = m_storedNumbers.take(numberKey);
    const QString pendingKey = concatPath(d, older);
    if (!m_pending.contains(pendingKey))
        return;
    const QString itemPath = m_pending.take(pendingKey);

    tagKXSLINK_ITEM item{};
    if (!stringToGuid(pathPart(d, 0), item.device) || !stringToGuid(pathPart(d, 1), item.amp))
        return;
    item.scene = scene.id;
    GUID change = GUID_NULL;
    if (!m_areas || FAILED(m_areas->Insert(&DocGuid::SceneLinkItem, itemPath.toLower(), &item, nullptr, &change)))
        return;
    KXStrInfo path(itemPath);
    m_clientServices->Notify(&change, path.record(), sizeof item, &item);
}
