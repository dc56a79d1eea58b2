/*
 * Answers a component's link restriction bits from the device's description file by way of two
 * maps: device path to description name, and description/memory/component to bits. The first
 * question about a device gets its name through the editor manager and loads the file; later ones
 * are plain map lookups. A device without a usable name is not entered, so it is looked up afresh
 * each time.
 */
#include "PrmLinkDevDesc.h"

#include "DevDesc.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "GuidPath.h"

KXEPrmLinkDevDesc::KXEPrmLinkDevDesc(CKXEditorMngCore* mng, QObject* parent) : QObject(parent), m_pEditorMngCore(mng) {}

int KXEPrmLinkDevDesc::linkRestrictions(const QString& devicePath, const QString& memoryId, const QString& componentUid)
{
    auto known = m_descByDevice.constFind(devicePath);
    QString name;
    if (known == m_descByDevice.constEnd()) {
        name = descriptionName(devicePath);
        // A name that is no plain file name would lead the description path
        // out of the Devices folder: such a device counts as one without one.
        if (name.isEmpty() || deviceFilePath(name).isEmpty())
            return -1;
        // The name is remembered whether or not the load succeeds, so an unreadable description is
        // not opened again for this device.
        m_descByDevice.insert(devicePath, name);
        loadLinkRestrictions(name);
    } else {
        name = known.value();
    }
    return m_linkRestrictions.value(name + QLatin1Char('/') + memoryId + QLatin1Char('/') + componentUid, 0);
}

QString KXEPrmLinkDevDesc::descriptionName(const QString& devicePath) const
{
    KXDevInfo device;
    if (!m_pEditorMngCore || !m_pEditorMngCore->getDev(devicePath, device.record()))
        return QString();
    return wideToString(device.record()->desc);
}

void KXEPrmLinkDevDesc::loadLinkRestrictions(const QString& descriptionName)
{
    const QString path = deviceFilePath(descriptionName);
    DevDesc desc;
    if (path.isEmpty() || !desc.load(path))
        return;
    const QMap<QString, int> restrictions = desc.cptLinkRestrictions();
    for (auto it = restrictions.constBegin(); it != restrictions.constEnd(); ++it)
        m_linkRestrictions.insert(descriptionName + QLatin1Char('/') + it.key(), it.value());
}
