/*
 * Answers questions about groups, names, device status and rights by building record paths as text
 * and reading the records found there. Helpers built on getAt and getListAt call the event list
 * directly and open no transaction, while readCurrent and getUserRights go through getDocRecord,
 * which opens one for each read. Group searches recurse through collectGroupPaths. Display names
 * come from readItemTexts, and channel names are looked up further through the device's
 * description file.
 */
#include "DocQueries.h"

#include "AppGuids.h"
#include "DevDesc.h"
#include "UpdateGuard.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <cstring>

namespace {

const QString nullGuidText = QLatin1String(kxNullGuidText);

HRESULT getAt(IKXEventList* list, const GUID& type, const QString& path, void* out)
{
    // The holder owns the path text and has to live until the call returns, since the record
    // passed on belongs to it.
    KXStrInfo key(path);
    return list->Get(&type, key.record(), out);
}

HRESULT getListAt(IKXEventList* list, const GUID& type, const QString& path, void* out)
{
    KXStrInfo key(path);
    return list->GetList(&type, key.record(), out);
}

bool sameGuidText(const GUID& guid, const QString& text)
{
    return guidToString(guid).compare(text, Qt::CaseInsensitive) == 0;
}

QString defaultChannelName(int channel)
{
    if (channel == 0)
        return QStringLiteral("Function");
    // Channel 3 gives 'A' + 2, hence "ChannelC". Numbers above 26 and below 0 fall through to an
    // empty name.
    if (channel >= 1 && channel <= 26)
        return QStringLiteral("Channel") + QChar(u'A' + (channel - 1));
    return QString();
}

// The label and model name of the device (amp the null GUID text) or of its
// amplifier, read directly.
bool readItemTexts(IKXEventList* list, const QString& devicePath, const QString& amp, QString& label, QString& model)
{
    // amp decides both the record type and the path: the null GUID text reads a Device record at
    // devicePath itself, anything else an Amplifier record one part deeper.
    if (amp == nullGuidText) {
        KXDevInfo device;
        if (FAILED(getAt(list, DocGuid::Device, devicePath, device.record())))
            return false;
        label = wideToString(device.record()->label);
        model = wideToString(device.record()->desc);
        return true;
    }
    KXAmpInfo amplifier;
    if (FAILED(getAt(list, DocGuid::Amplifier, appendPath(devicePath, amp), amplifier.record())))
        return false;
    label = wideToString(amplifier.record()->label);
    model = wideToString(amplifier.record()->desc);
    return true;
}

} // namespace

bool readCurrent(IKXEventList* list, DWORD parts, tagKXCUR& current)
{
    // current is request and answer in one: flags tells the document which parts are wanted, so it
    // must be set before the read. Although it takes a raw list, this function opens its own
    // transaction and fails inside one that is already open.
    current.flags = parts;
    KXStrInfo empty{QString()};
    return getDocRecord(list, &DocGuid::CurrentState, empty.record(), &current);
}

bool findGroupPaths(IKXEventList* list, const QString& path, DWORD kind, tagKXSTRS& target, bool display)
{
    const QString root = pathPart(path, 0);
    QStringList found;
    if (!collectGroupPaths(list, kind, root, pathPart(path, 1), pathPart(path, 2), found, display))
        return false;
    QString prefix = root;
    if (display) {
        // In display form the root's GUID text gives way to a fixed word, so the prefix no longer
        // works as a record path.
        prefix = kind == kxSystemGroupKind     ? QStringLiteral("System")
                 : kind == kxFunctionGroupKind ? QStringLiteral("Function")
                                               : QString();
    }
    tagKXSTRS result{0, nullptr};
    // Finding nothing is a success: the allocation is skipped and target becomes a count of 0 with
    // null items.
    if (!found.isEmpty()) {
        result.items = static_cast<tagKXSTR*>(CoTaskMemAlloc(sizeof(tagKXSTR) * std::size_t(found.size())));
        if (!result.items)
            return false;
        for (const QString& text : found)
            result.items[result.count++].str = toWideString(appendPath(prefix, text));
    }
    target = result;
    return true;
}

bool collectGroupPaths(IKXEventList* list, DWORD kind, const QString& root, const QString& device, const QString& amp,
                       QStringList& found, bool display)
{
    if (!list)
        return false;
    KXGpData groups;
    if (FAILED(getListAt(list, DocGuid::Group, root, groups.list())))
        return false;
    for (ULONG g = 0; g < groups.count(); ++g) {
        const tagKXGP& group = groups.items()[g];
        // Skipping a group of another kind also skips everything below it, because the recursion
        // further down is not reached.
        if (group.type != kind)
            continue;
        const QString groupText = guidToString(group.id);
        const QString groupPath = appendPath(root, groupText);
        KXGpItemData items;
        // A group whose members cannot be read is passed over together with its subgroups, whereas
        // an unreadable group list makes the whole search answer false.
        if (FAILED(getListAt(list, DocGuid::GroupMember, groupPath, items.list())))
            continue;
        const QString groupName = wideToString(group.label);
        for (ULONG i = 0; i < items.count(); ++i) {
            const tagKXGP_ITEM& item = items.items()[i];
            if (!sameGuidText(item.dev, device) || !sameGuidText(item.amp, amp))
                continue;
            QString entry;
            if (!display) {
                // Entries are relative to root. If G2 inside G1 holds channel 3 of amplifier A on
                // device D, the inner call yields G2/D/A/3, the outer one puts G1 in front, and
                // findGroupPaths adds the root.
                entry = QStringList{groupText, device, amp, QString::number(item.ch)}.join(QLatin1Char('/'));
            } else {
                QString name;
                const bool named = kind == kxSystemGroupKind ? readItemLabel(list, device, amp, name)
                                                             : readChannelTitle(list, device, amp, int(item.ch), name);
                // One name that cannot be read fails the whole display search, so a caller does
                // not get a partial list.
                if (!named)
                    return false;
                entry = appendPath(groupName, name);
            }
            found.append(entry);
            // A device stands in one system group of a level: the first ends the search.
            if (kind == kxSystemGroupKind)
                return true;
        }
        QStringList below;
        if (!collectGroupPaths(list, kind, groupPath, device, amp, below, display))
            return false;
        for (const QString& text : below)
            found.append(appendPath(display ? groupName : groupText, text));
    }
    return true;
}

bool readItemLabel(IKXEventList* list, const QString& devicePath, const QString& amp, QString& label)
{
    QString model;
    return list && readItemTexts(list, devicePath, amp, label, model);
}

bool readChannelTitle(IKXEventList* list, const QString& devicePath, const QString& amp, int channel, QString& name)
{
    if (!list)
        return false;
    QString label;
    QString model;
    if (!readItemTexts(list, devicePath, amp, label, model))
        return false;
    DevDesc desc;
    // The model text, not the label, selects the description file. Without that file, or without a
    // setup component in it, the answer is false and no default name is given.
    if (!desc.load(deviceFilePath(model)))
        return false;
    QString memId;
    QString uid;
    if (!desc.findSetupAmpCpt(memId, uid))
        return false;
    KXPrmInfo prm;
    KXPRM_ID& id = prm.record()->id;
    // The record carries the question in and the answer out, so id and select are filled before
    // the read. Channels count from 1 but x from 0: channel 3 asks for x = 2.
    id.cpt = WORD(uid.toUInt());
    id.elm = 5;
    id.x = WORD(channel - 1);
    prm.record()->select = 255;
    if (FAILED(getAt(list, DocGuid::Parameter, appendPath(appendPath(devicePath, amp), memId), prm.record())))
        return false;
    const KXPRM_VAL& value = prm.record()->vals[kxPrmValueSlot];
    // A value that is not text is treated like an empty name, and both lead to the default.
    name = value.type == KXPrmType::Text ? wideToString(value.value.str) : QString();
    if (name.isEmpty())
        name = defaultChannelName(channel);
    return true;
}

bool readDeviceStatus(IKXEventList* list, const QString& deviceGuidText, LONG& status)
{
    KXRecordArea record{};
    if (!list || FAILED(getAt(list, DocGuid::DeviceStatus, appendPath(deviceGuidText, nullGuidText), record.bytes)))
        return false;
    // The document writes into a full record area, of which only the leading status word is copied
    // out.
    std::memcpy(&status, record.bytes, sizeof status);
    return true;
}

bool anyDeviceInState3(IKXEventList* list)
{
    if (!list)
        return false;
    KXCurInfo current;
    current.record()->flags = CurrentPart::Area;
    // Read through getAt and not readCurrent, which would open a transaction; that way this
    // function also works while the caller holds one.
    if (FAILED(getAt(list, DocGuid::CurrentState, QString(), current.record())))
        return false;
    // Refers into current, which therefore has to stay alive through the loop.
    const GUID& area = current.record()->area.id;
    KXDevData devices;
    if (FAILED(getListAt(list, DocGuid::Device, QString(), devices.list())))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        if (device.area != area)
            continue;
        LONG status = 0;
        // A device whose status cannot be read counts as not matching, and the search goes on.
        if (readDeviceStatus(list, guidToString(device.id), status) && status == 3)
            return true;
    }
    return false;
}

QString toNumberPath(IKXEventList* list, const QString& path)
{
    // The document's own index path keeps a leading separator; this form
    // drops every empty part, the first included.
    QString relative = path;
    // Strips mixed leading separators too: "/\a/b" is passed on as "a/b".
    while (relative.startsWith(QLatin1Char('/')) || relative.startsWith(QLatin1Char('\\')))
        relative.remove(0, 1);
    return pathToIndexPath(list, relative);
}

bool readCurrentMode(KXComPtr<IKXEventList> list)
{
    if (!list)
        return false;
    KXCurInfo current;
    if (!readCurrent(list.get(), CurrentPart::User, *current.record()))
        return false;
    return current.record()->user.security == 1;
}

bool hasAccessRight(KXComPtr<IKXEventList> list, AccessRights rights)
{
    if (!list)
        return false;
    KXCurInfo current;
    if (!readCurrent(list.get(), CurrentPart::Area | CurrentPart::User, *current.record()))
        return false;
    const GUID user = current.record()->user.id;
    // The null GUID is both "nobody logged on" and the built-in administrator:
    // everything is allowed only in a project without access management.
    if (user == GUID_NULL && !usesAccessManagement(list.get()))
        return true;
    AccessRights granted = 0;
    if (!getUserRights(list, user, current.record()->area.id, granted))
        return false;
    // Every requested bit must be present: asking for 0x6 with 0x2 granted leaves 0x2 and answers
    // false.
    return (granted & rights) == rights;
}

bool getUserRights(KXComPtr<IKXEventList> list, const GUID& user, const GUID& area, AccessRights& rights)
{
    if (!list)
        return false;
    KXRecordArea role{};
    KXStrInfo rolePath(appendPath(guidToString(user), guidToString(area)));
    // Two reads in a row, each in its own transaction: the record at user/area begins with a role
    // number, and that number as decimal text is the path of the role. A number of 3 reads the
    // role at "3".
    if (!getDocRecord(list.get(), &DocGuid::UserAreaRole, rolePath.record(), role.bytes))
        return false;
    DWORD number = 0;
    std::memcpy(&number, role.bytes, sizeof number);
    KXRoleInfo record;
    KXStrInfo recordPath(QString::number(number));
    if (!getDocRecord(list.get(), &DocGuid::Role, recordPath.record(), record.record()))
        return false;
    rights = record.record()->security;
    return true;
}

bool appendStringCopy(KXStrData& list, const QString& text)
{
    tagKXSTRS& raw = *list.list();
    // With null items this acts as a first allocation. On failure the old block stays valid and
    // still belongs to the list, so raw is changed only after the check.
    auto* grown = static_cast<tagKXSTR*>(CoTaskMemRealloc(raw.items, sizeof(tagKXSTR) * (raw.count + 1)));
    if (!grown)
        return false;
    raw.items = grown;
    raw.items[raw.count].str = toWideString(text);
    // Raised last, once the slot is filled: with two strings held, the new one goes to index 2 and
    // count becomes 3.
    ++raw.count;
    return true;
}
