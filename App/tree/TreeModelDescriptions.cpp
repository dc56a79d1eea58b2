// The device-model description tables of CTreeModel: loading from the
// "Devices" folder and the lookups on them.
#include "TreeModel.h"

#include "ComRuntime.h" // CoCreateGuid
#include "DevDesc.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "TreeLog.h"

#include <QDir>

namespace {

// The root element of a device description; the folder also holds version,
// UI and component-lock descriptions, which describe no model.
const QLatin1String deviceDescriptionRoot("DeviceDescription");

QString roleText()
{
    return QString::number(CTreeModel::labelRole);
}

// The device numbers a model that names no master may use. Fixed in the
// program: the descriptions do not carry them.
QString defaultIdRange(const QString& model)
{
    if (!model.contains(QLatin1String("RLQ")))
        return QStringLiteral("0/255");
    return model.contains(QLatin1String("-D")) ? QStringLiteral("1/255") : QStringLiteral("1/127");
}

// Files part n of the description's device key under the model, when the
// description has a "Dev" and the part is not empty.
void storeDeviceKeyPart(const DevDesc& desc, unsigned int n, const QString& model, QMap<QString, QString>& table)
{
    QString key;
    if (!desc.deviceKey(key))
        return;
    const QString part = pathPart(key, n);
    if (!part.isEmpty())
        table.insert(model, part);
}

// The text under the key into out; out untouched when the key is absent.
bool findText(const QMap<QString, QString>& table, const QString& key, QString& out)
{
    const auto it = table.constFind(key);
    if (it == table.cend())
        return false;
    out = it.value();
    return true;
}

} // namespace

void CTreeModel::loadDescriptions()
{
    const QString folder = devicesDirPath();
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (!isModelDescriptionName(name))
            continue;
        DevDesc desc;
        desc.load(appendPath(folder, name));
        const QDomElement root = desc.documentElement();
        if (root.isNull()) {
            // Unreadable, empty or not well-formed: it cannot stand for a model,
            // and a made-up entry would hide that from whoever looks.
            qCWarning(lcTree) << "Device description" << name << "cannot be read; skipped";
            continue;
        }
        if (root.tagName() != deviceDescriptionRoot)
            continue;
        m_descriptionNames.append(name);
        readLabelParameter(desc, name);
        readSetupLabelFlag(desc, name);
        readChannelCount(desc, name);
        readSlots(desc, name);
        readIdRanges(desc, name);
        readSeries(desc, name);
        readMemories(desc, name);
    }
}

void CTreeModel::readLabelParameter(const DevDesc& desc, const QString& model)
{
    QString mem;
    QString address;
    QString label;
    if (!desc.getAmpSetupChLabel(mem, address, label))
        return;
    const QString value = appendPath(mem, address);
    m_labelParameters.insert(appendPath(model, roleText()), value);
    m_labelParameterRoles.insert(appendPath(model, value), roleText());
    m_defaultChannelLabels.insert(model, label);
}

void CTreeModel::readSetupLabelFlag(const DevDesc& desc, const QString& model)
{
    unsigned int mem = 0;
    QString address;
    m_setupLabelFlags.insert(model, desc.getPrmAddress(QStringLiteral("ampSetupLabel"), mem, address));
}

void CTreeModel::readChannelCount(const DevDesc& desc, const QString& model)
{
    storeDeviceKeyPart(desc, 3, model, m_channelCounts); // "ch"
}

void CTreeModel::readSeries(const DevDesc& desc, const QString& model)
{
    storeDeviceKeyPart(desc, 5, model, m_series); // "series"
}

void CTreeModel::readSlots(const DevDesc& desc, const QString& model)
{
    MySlotToAttrs slotAttrs;
    if (!desc.getSlotAttrs(slotAttrs))
        return;
    QStringList removable;
    for (auto it = slotAttrs.cbegin(); it != slotAttrs.cend(); ++it) {
        if (pathPart(it.value(), 0) != QLatin1String("removal"))
            continue;
        const QString slot = appendPath(pathPart(it.value(), 1), pathPart(it.value(), 2));
        removable.append(slot);
        m_slotRegisters.insert(appendPath(model, slot), pathPart(it.value(), 3));
    }
    m_removableSlots.insert(model, removable);
}

void CTreeModel::readIdRanges(const DevDesc& desc, const QString& model)
{
    QStringList slaves;
    desc.getSlaves(slaves);
    for (const QString& slave : slaves)
        m_idRanges.insert(firstPathPart(slave), appendPath(pathPart(slave, 2), pathPart(slave, 3)));

    QStringList masters;
    desc.getMasters(masters);
    if (!masters.isEmpty()) {
        m_idSpaces.insert(model, masters.last());
        return;
    }
    // A master, or a model that names none, has an ID space of its own.
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) {
        qCWarning(lcTree) << "No ID space for device model" << model << ": no GUID could be made";
        return;
    }
    const QString key = guidToString(guid);
    m_idSpaces.insert(model, key);
    m_idRanges.insert(key, defaultIdRange(model));
}

void CTreeModel::readMemories(const DevDesc& desc, const QString& model)
{
    MyMemToAttrs mems;
    if (!desc.getMemAttrs(mems))
        return;
    const bool everyMemory = model.contains(QLatin1String("RLQ"));
    for (const QString& value : std::as_const(mems)) {
        if (!everyMemory && pathPart(value, 0) != QLatin1String("scn"))
            continue;
        const QString label = pathPart(value, 4);
        QStringList* list = nullptr;
        if (label == QLatin1String("Amp Control"))
            list = &m_ampControlModels;
        else if (label == QLatin1String("Signal Path"))
            list = &m_signalPathModels;
        if (list && !list->contains(model))
            list->append(model);
    }
}

QString CTreeModel::labelParameterOf(const QString& key) const
{
    return m_labelParameters.value(key);
}

bool CTreeModel::isLabelParameter(const QString& path, const QString& role) const
{
    const auto it = m_labelParameterRoles.constFind(replacePathPart(4, path, QStringLiteral("0")));
    return it != m_labelParameterRoles.cend() && it.value() == role;
}

QString CTreeModel::nameOf(const QString& model, int n) const
{
    const auto it = m_defaultChannelLabels.constFind(model);
    if (it == m_defaultChannelLabels.cend() || n < 0)
        return QString();
    return n == 0 ? it.value() : pathPart(it.value(), static_cast<unsigned int>(n - 1));
}

quint16 CTreeModel::numberValue(const QString& model) const
{
    return m_channelCounts.value(model).toUShort(nullptr, 10);
}

bool CTreeModel::boolValue(const QString& model) const
{
    return m_setupLabelFlags.value(model, false);
}

QStringList CTreeModel::stringList(const QString& model) const
{
    return m_removableSlots.value(model);
}

bool CTreeModel::slotRegister(const QString& model, const QString& slot, QString& reg) const
{
    return findText(m_slotRegisters, appendPath(model, slot), reg);
}

bool CTreeModel::lookupText(const QString& model, QString& range) const
{
    QString space;
    return findText(m_idSpaces, model, space) && findText(m_idRanges, space, range);
}

bool CTreeModel::lookupString(const QString& model, QString& series) const
{
    return findText(m_series, model, series);
}

bool CTreeModel::inFirstSet(const QString& model) const
{
    return m_ampControlModels.contains(model);
}

bool CTreeModel::inSecondSet(const QString& model) const
{
    return m_signalPathModels.contains(model);
}
