#include "ParameterWrites.h"

#include "CustomRangeControl.h"
#include "EditorLog.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "NamedAddress.h"
#include "PrmValue.h"
#include "WaitCursor.h"
#include "WidgetMng.h"

#include <cstring>

ParameterWrites::ParameterWrites(CWidgetMng& window) : m_window(window) {}

bool ParameterWrites::mayWrite(const QString& path, const tagKXPRM& head) const
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core)
        return false;
    KXPrmInfo read;
    read.record()->id = head.id;
    read.record()->select = ParameterFlag::ReadAll;
    if (!core->getPrm(path, read.record()))
        return false;
    // A value the component's logic holds in the current state is the
    // logic's to change, not the user's.
    if (read.record()->flags & KXPrmLogic::Fixed)
        return false;
    return prmAccessMode(read.record()->flags, core->currentRoleId()) == 0;
}

void ParameterWrites::changeSingle(QObject* sender, const QString& address, const KXPRM_VAL& value, int valueStatus,
                                   int mouseStatus, bool batch)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core)
        return;
    if (batch) {
        changeBatch(address, value);
        return;
    }
    KXPrmInfo record;
    QString path = m_window.itemPath();
    if (!m_window.addressToPrm(address, record.record(), &path))
        return;
    if (!mayWrite(path, *record.record())) {
        qCInfo(lcEditor) << "not written: the parameter" << address
                         << "is not writable for the current role or fixed by its component";
        return;
    }
    if (!copyPrmVal(&value, &record.record()->vals[kxPrmValueSlot]))
        return;
    DWORD flags = ParameterFlag::Base;
    if (mouseStatus == 0)
        flags |= ParameterFlag::NoMouse;
    if (valueStatus == 4 || valueStatus == 8)
        flags |= ParameterFlag::StatusRoute;
    record.record()->select = flags;
    core->setPrm(pathHead(3, path), record.record(), true);
    if (sender && sender != &m_window)
        passFocus(sender, address);
}

void ParameterWrites::changeBatch(const QString& addresses, const KXPRM_VAL& value)
{
    CKXEditorMngCore* const core = m_window.core();
    const QStringList list = addresses.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (list.isEmpty())
        return;
    KXSoloItemData batch;
    auto* items = static_cast<tagKXSOLO_ITEM*>(CoTaskMemAlloc(list.size() * sizeof(tagKXSOLO_ITEM)));
    if (!items)
        return;
    std::memset(static_cast<void*>(items), 0, list.size() * sizeof(tagKXSOLO_ITEM));
    batch.list()->items = items;
    batch.list()->count = ULONG(list.size());
    for (int i = 0; i < list.size(); ++i) {
        tagKXSOLO_ITEM& item = items[i];
        if (!m_window.addressToBatchItem(list[i], &item))
            return;
        tagKXPRM head{};
        QString path = m_window.itemPath();
        if (!m_window.addressToPrm(list[i], &head, &path) || !mayWrite(path, head)) {
            qCInfo(lcEditor) << "batch not written: the parameter" << list[i] << "is not writable for the current role";
            return;
        }
        // A bitwise copy: the items do not own what a text value points to.
        std::memcpy(&item.value, &value, sizeof value);
    }
    core->setSoloItems(m_window.deviceKey(), batch);
}

void ParameterWrites::changeGroupOffset(QObject* sender, int index, const KXPRM_VAL& offset, int mouseStatus)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core)
        return;
    // The link moves every member: refuse it when one member may not be
    // changed by the current role.
    const QStringList members = namedAddressOf(sender).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& member : members) {
        tagKXPRM head{};
        QString path = m_window.itemPath();
        if (!m_window.addressToPrm(member, &head, &path) || !mayWrite(path, head)) {
            qCInfo(lcEditor) << "offset not written: the parameter" << member << "is not writable for the current role";
            return;
        }
    }
    tagKXLINK_OFFSET record{};
    record.id = DWORD(index);
    std::memcpy(&record.value, &offset, sizeof offset);
    QString group = groupIdOf(sender);
    if (group.isEmpty())
        group = m_window.groupId();
    const QString path = appendPath(group, QString::number(index));
    if (mouseStatus != 1)
        core->clearGpLink(path);
    core->setGpLinkOffset(path, &record);
}

void ParameterWrites::passFocus(QObject* sender, const QString& address)
{
    auto* widget = qobject_cast<QWidget*>(sender);
    if (!widget || (widget->focusPolicy() & Qt::TabFocus))
        return;
    for (QWidget* other : m_window.widgetsAt(address)) {
        if (other->focusPolicy() & Qt::TabFocus) {
            if (!other->hasFocus())
                other->setFocus();
            return;
        }
    }
}

bool ParameterWrites::writeParameterText(const QString& cptPath, const QString& tail, const QString& value)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core || pathPartCount(cptPath) != 4)
        return false;
    const QStringList numbers = tail.split(QLatin1Char('/'));
    if (numbers.size() < 4 || numbers.size() > 5)
        return false;
    int n[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < int(numbers.size()); ++i) {
        bool ok = false;
        n[i] = numbers[i].toInt(&ok);
        if (!ok)
            return false;
    }
    bool cptOk = false;
    const int cpt = pathPart(cptPath, 3).toInt(&cptOk);
    if (!cptOk)
        return false;
    KXPrmInfo record;
    record.record()->id.cpt = WORD(cpt);
    record.record()->id.elm = WORD(n[0]);
    record.record()->id.x = WORD(n[1]);
    record.record()->id.y = WORD(n[2]);
    record.record()->id.prm = WORD(n[3]);
    record.record()->id.index = DWORD(n[4]);
    record.record()->select = ParameterFlag::Base;
    if (!core->getPrm(cptPath, record.record()))
        return false;
    if (prmAccessMode(record.record()->flags, core->currentRoleId()) != 0) {
        qCInfo(lcEditor) << "not written: the parameter" << tail << "of" << cptPath
                         << "is not writable for the current role";
        return true;
    }
    KXPRM_VAL& slot = record.record()->vals[kxPrmValueSlot];
    if (slot.type == KXPrmType::Text) {
        freePrmVal(&slot);
        slot.type = KXPrmType::Text;
        slot.value.str = toWideString(value);
    } else if (!CustomRangeControl::strToPrmVal(value, &slot)) {
        return true;
    }
    record.record()->select = ParameterFlag::Base;
    record.record()->flags = 0;
    core->setPrm(cptPath, record.record(), true);
    return true;
}

namespace {

const QString kPowerSwitchName = QStringLiteral("Power/0/0/PowerSwitch/0");
// The RLQ series' descriptions name their switch by what 1 means there.
const QString kRlqStandbyName = QStringLiteral("Power/0/0/Standby/0");
// The channel field of a parameter type name ("element/x/y/parameter/index")
// that stands for every channel of the element.
const QString kEveryChannelMark = QStringLiteral("*");
// Bounds the walk over a parameter's channels; no element has more.
constexpr int kMaxChannels = 256;

} // namespace

QStringList ParameterWrites::targetAmplifiers() const
{
    QStringList amps;
    for (const QString& cptPath : std::as_const(m_window.addressMap())) {
        const QString amp = pathHead(2, cptPath);
        if (!amp.isEmpty() && !amps.contains(amp))
            amps << amp;
    }
    // A custom control panel that shows no amplifier yet (a new one holds
    // only its title and its all-amplifier buttons) stands for its area, as
    // a system view stands for the amplifiers placed in it.
    if (!amps.isEmpty() || m_window.editorKind() != EDITOR_CCPANEL)
        return amps;
    CKXEditorMngCore* const core = m_window.core();
    GUID area{};
    KXDevData devices;
    if (!core || !stringToGuid(pathPart(m_window.itemPath(), 0), area) || !core->getDevList(devices))
        return amps;
    for (ULONG d = 0; d < devices.count(); ++d) {
        if (devices.items()[d].area != area)
            continue;
        const QString device = guidToString(devices.items()[d].id);
        KXAmpData list;
        if (!core->getAmpList(device, list))
            continue;
        // The null entry is the device itself, which is the amplifier of a
        // one-amplifier model and stands beside the amplifiers of others.
        for (ULONG a = 0; a < list.count(); ++a) {
            if (list.items()[a].id != GUID_NULL || list.count() == 1)
                amps << appendPath(device, guidToString(list.items()[a].id));
        }
    }
    return amps;
}

void ParameterWrites::writeByTypeNames(const QString& names, const QString& value)
{
    CKXEditorMngCore* const core = m_window.core();
    if (!core)
        return;
    const CWaitCursor wait;
    // The RLQ series switches power with the opposite sense; only a change
    // of that one parameter is turned round.
    const bool powerSwitchOnly = names == kPowerSwitchName;
    const QStringList nameList = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& amp : targetAmplifiers()) {
        KXAmpInfo ampRecord;
        if (!core->getAmp(amp, ampRecord.record()))
            continue;
        const QString model = wideToString(ampRecord.record()->desc);
        const int uiType = CWidgetMng::readUiType(model);
        if (uiType < 0)
            continue;
        const bool rlqSwitch = powerSwitchOnly && model.startsWith(QLatin1String("RLQ"));
        const QString text =
            rlqSwitch ? (value == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0")) : value;
        for (const QString& name : nameList) {
            // A name whose channel field is the mark stands for every channel
            // of its element, found through the name of the first channel;
            // any other name sets the one parameter it names.
            QStringList nameParts = name.split(QLatin1Char('/'));
            const bool everyChannel = nameParts.size() > 1 && nameParts[1] == kEveryChannelMark;
            if (everyChannel)
                nameParts[1] = QStringLiteral("0");
            const QString typeName = nameParts.join(QLatin1Char('/'));
            QString address;
            QString channel;
            if (!core->lookupPrmType(uiType, typeName, address, channel)
                && !(rlqSwitch && core->lookupPrmType(uiType, kRlqStandbyName, address, channel)))
                continue;
            QString component;
            QString tail;
            if (!splitPath(2, address, component, tail))
                continue;
            const QString cptPath = appendPath(amp, component);
            QStringList parts = tail.split(QLatin1Char('/'));
            if (!everyChannel || parts.size() < 2) {
                writeParameterText(cptPath, tail, text);
                continue;
            }
            for (int x = 0; x < kMaxChannels; ++x) {
                parts[1] = QString::number(x);
                if (!writeParameterText(cptPath, parts.join(QLatin1Char('/')), text))
                    break;
            }
        }
    }
}
