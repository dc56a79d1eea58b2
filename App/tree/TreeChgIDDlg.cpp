#include "TreeChgIDDlg.h"

#include "AppPreference.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"
#include "TreeModel.h"
#include "TreeQueries.h"
#include "UpdateGuard.h"

#include <algorithm>

namespace {

const QSize treeChgIDDlgFormSize(280, 120);

QString internalError()
{
    return CTreeChgIDDlg::tr("Internal error.");
}

QString idInUse()
{
    return CTreeChgIDDlg::tr("This ID is already in use. \nPlease change selection.");
}

} // namespace

CTreeChgIDDlg::CTreeChgIDDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(treeChgIDDlgFormSize);
}

CTreeChgIDDlg::~CTreeChgIDDlg()
{
    clientServices.reset();
    eventList.reset();
}

bool CTreeChgIDDlg::setTarget(IUnknown* document, const QString& path, const GUID& type, CTreeModel* treeModel)
{
    if (!document)
        return false;
    eventList.reset();
    if (FAILED(document->QueryInterface(kxIidOf<IKXEventList>(), eventList.putVoid())))
        return false;
    clientServices.reset();
    if (FAILED(document->QueryInterface(kxIidOf<IKXClientServices>(), clientServices.putVoid())))
        return false;
    KXPrefInfo preference;
    if (!readAppPreference(clientServices.get(), DocGuid::HexIdPreference, preference))
        return false;
    itemType = type;
    itemPath = path;
    model = treeModel;
    hexIds = preference.record()->value.value.u32 != 0;
    return fillIds();
}

QString CTreeChgIDDlg::idText(const QString& decimal) const
{
    return hexIds ? toHexText(decimal.toUInt()) : decimal;
}

bool CTreeChgIDDlg::fillIds()
{
    QStringList freeIds;
    QString current;
    bool ok = true;
    if (itemType == DocGuid::Device)
        ok = deviceIds(freeIds, current);
    else if (itemType == DocGuid::Amplifier)
        ok = ampIds(freeIds, current);
    if (!ok) {
        criticalBoxWithTexts(this, internalError());
        return false;
    }
    if (freeIds.isEmpty()) {
        warningBoxWithTexts(this, tr("All ID are already in use."));
        return false;
    }
    m_curIDEdit->setText(idText(current));
    for (const QString& id : std::as_const(freeIds))
        m_newIDEdit->addItem(idText(id));
    m_newIDEdit->setCurrentIndex(0);
    return true;
}

bool CTreeChgIDDlg::idRange(const QString& modelName, long& first, long& last) const
{
    QString range;
    if (!model || !model->lookupText(modelName, range))
        return false;
    first = range.section(QLatin1Char('/'), 0, 0).toLong();
    last = range.section(QLatin1Char('/'), -1).toLong();
    return true;
}

bool CTreeChgIDDlg::deviceIds(QStringList& freeIds, QString& current)
{
    const CTreeDevice* device = model ? model->findDevice(itemPath) : nullptr;
    if (!device || !device->info())
        return false;
    const tagKXDEV* record = device->info()->record();
    current = QString::number(record->no);
    long first = 0;
    long last = 0;
    if (!idRange(wideToString(record->desc), first, last))
        return false;
    freeIds.clear();
    for (long id = first; id <= last; ++id)
        freeIds.append(QString::number(id));
    for (const QString& key : model->devicesOfArea(guidToString(record->area))) {
        const CTreeDevice* other = model->findDevice(key);
        if (other && other->info())
            freeIds.removeAll(QString::number(other->info()->record()->no));
    }
    return true;
}

bool CTreeChgIDDlg::ampIds(QStringList& freeIds, QString& current)
{
    KXStrInfo path(itemPath);
    KXAmpInfo amp;
    if (!getDocRecord(eventList.get(), &DocGuid::Amplifier, path.record(), amp.record()))
        return false;
    current = QString::number(long(amp.record()->no) - 1);
    long first = 0;
    long last = 0;
    if (!idRange(wideToString(amp.record()->desc), first, last))
        return false;
    // Amp IDs are zero-based, one below the stored number. A range from 0
    // (the default one) would offer -1, which OK cannot read as an unsigned
    // ID: such a range's IDs start at 0, any other's one below its first.
    freeIds.clear();
    for (long number = std::max(first, 1L); number <= last; ++number)
        freeIds.append(QString::number(number - 1));
    KXStrInfo devicePath(firstPathPart(itemPath));
    KXAmpData amps;
    if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, devicePath.record(), amps.list()))
        return false;
    for (ULONG i = 0; i < amps.count(); ++i)
        freeIds.removeAll(QString::number(long(amps.items()[i].no) - 1));
    return true;
}

void CTreeChgIDDlg::accept()
{
    QString text = m_newIDEdit->currentText();
    if (hexIds)
        text = QString::number(fromHexText(text));
    applyId(text.toUShort());
    QDialog::accept();
}

bool CTreeChgIDDlg::applyId(ushort id)
{
    if (itemType == DocGuid::Device)
        setDeviceId(id);
    else if (itemType == DocGuid::Amplifier)
        setAmpId(id);
    return false;
}

bool CTreeChgIDDlg::setDeviceId(ushort id)
{
    KXStrInfo path(itemPath);
    KXDevInfo device;
    KXStrInfo everything{QString()};
    KXDevData devices;
    if (!getDocRecord(eventList.get(), &DocGuid::Device, path.record(), device.record())
        || !getDocRecords(eventList.get(), &DocGuid::Device, everything.record(), devices.list())) {
        criticalBoxWithTexts(this, internalError());
        return false;
    }
    const tagKXDEV* own = device.record();
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& other = devices.items()[i];
        if (other.area == own->area && other.id != own->id && other.no == id) {
            warningBoxWithTexts(this, idInUse());
            return false;
        }
    }
    device.record()->no = id;
    if (!setDocRecord(eventList.get(), &DocGuid::Device, path.record(), device.record())) {
        criticalBoxWithTexts(this, internalError());
        return false;
    }
    return true;
}

bool CTreeChgIDDlg::setAmpId(ushort id)
{
    if (deviceState(eventList.get(), itemPath) != 0) {
        warningBoxWithTexts(this, tr("It is not possible to renumber as the amplifier is not virtual."));
        return false;
    }
    KXStrInfo devicePath(firstPathPart(itemPath));
    KXAmpData amps;
    if (!getDocRecords(eventList.get(), &DocGuid::Amplifier, devicePath.record(), amps.list())) {
        criticalBoxWithTexts(this, internalError());
        return false;
    }
    const QString own = lastPathPart(itemPath);
    for (ULONG i = 0; i < amps.count(); ++i) {
        const tagKXAMP& other = amps.items()[i];
        if (guidToString(other.id) != own && long(other.no) == long(id) + 1) {
            warningBoxWithTexts(this, idInUse());
            return false;
        }
    }
    KXStrInfo path(itemPath);
    KXAmpInfo amp;
    if (!getDocRecord(eventList.get(), &DocGuid::Amplifier, path.record(), amp.record())) {
        criticalBoxWithTexts(this, internalError());
        return false;
    }
    amp.record()->no = WORD(id + 1);
    if (!setDocRecord(eventList.get(), &DocGuid::Amplifier, path.record(), amp.record())) {
        criticalBoxWithTexts(this, internalError());
        return false;
    }
    return true;
}
