// The group views and component editors, the template controls that drive a
// group link over many amplifiers, the window's stored geometry and its own
// events.

#include "WidgetMng.h"

#include "EditorLog.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "MetaDataBase.h"
#include "NamedAddress.h"
#include "CommandHistory.h"
#include "SnapMng.h"
#include "RecordRoutines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScrollBar>

namespace {

// The link record a template control's group link starts from: kind 1, and
// the flags 1 for an offset link (parameter type 2), 16 otherwise.
tagKXLINK templateLinkRecord(int parameterType)
{
    // The empty braces zero the whole record, so fields not set here reach acquireGpLink as 0.
    tagKXLINK link{};
    link.type = 1;
    link.flags = parameterType == 2 ? 1 : 16;
    return link;
}

} // namespace

// ---- group views ------------------------------------------------------------------------------------

CWidgetMng::CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXGP& group, EDITOR_TYPE kind)
    : m_core(core), m_editorType(kind), m_path(path)
{
    resetState();
    if (!m_core)
        return;
    // A group view uses the path's first part for both keys. The component editors go through
    // readDevice instead, which takes the area from the device record.
    m_deviceKey = firstPathPart(path);
    m_areaKey = m_deviceKey;
    // m_deviceKey must be set by now, because rebuildUiTypeMembers puts it in front of the
    // remaining path. A group that can't be read, or has no members, ends here: no name, no group
    // link and no addWindow call.
    if (!rebuildUiTypeMembers(removeFirstPathPart(path)) || m_uiTypeMembers.isEmpty())
        return;
    // The map's keys are the ui types in text order.
    const QStringList uiTypes = m_uiTypeMembers.keys();
    // Type 4 wins only when it sorts last as text. Keys "1" and "4" choose "4", keys "2" and "3"
    // choose "2", and "1", "4", "5" choose "1". For "4" the channel view loads "4_1.ui", the other
    // view "4.ui".
    const QString chosen = uiTypes.last().toInt() == 4 ? uiTypes.last() : uiTypes.first();
    const QString form = kind == EDITOR_GP_CH ? chosen + QStringLiteral("_1.ui") : chosen + QStringLiteral(".ui");
    // This id is also the fallback group in setupTemplateWidget and releaseLinkedWidgets, for
    // controls that name no group of their own.
    m_groupId = lastPathPart(path);
    m_core->createGpLink(m_groupId);
    m_name = wideToString(group.label);
    const int parts = pathPartCount(path);
    // Collects the labels of the levels along the path. A level that can't be read is skipped, so
    // m_groupNames can be shorter than the path.
    for (int i = 2; i <= parts; ++i) {
        KXGpInfo level;
        if (!m_core->getGp(pathHead(i, path), level.record()))
            continue;
        // Only the level at 2 is filtered by type; deeper levels are added whatever their type.
        if (i == 2 && level.record()->type != 0 && level.record()->type != 1)
            continue;
        m_groupNames.append(wideToString(level.record()->label));
    }
    m_core->addWindow(this);
    loadForm(shippedFormFolder() + QStringLiteral("Gp/") + form);
}

// ---- component editors ------------------------------------------------------------------------------

CWidgetMng::CWidgetMng(CKXEditorMngCore* core, const QString& path, const tagKXCPT& component, EDITOR_TYPE kind)
    : m_core(core), m_editorType(kind), m_path(path)
{
    resetState();
    if (!m_core)
        return;
    readDevice(firstPathPart(path));
    m_componentLabel = wideToString(component.label);
    m_name = m_componentLabel;
    QString form = wideToString(component.name);
    const QString folder = wideToString(component.dbName);
    // Address key "0" has to name the component itself. A path of fewer than five parts is that
    // already; in a longer one the last part names an element form, so a/b/c/d/e gives form "e"
    // and binds "0" to a/b/c/d.
    if (pathPartCount(path) < 5) {
        m_addressMap.insert(QStringLiteral("0"), path);
    } else {
        form = lastPathPart(path);
        m_addressMap.insert(QStringLiteral("0"), removeLastPathPart(path));
        m_name += QStringLiteral("-(%1)").arg(elementFormName(form));
        m_componentForm = true;
    }
    // Comes before the name check, so a window whose names are refused has still been passed to
    // addWindow, though no form is loaded for it here.
    m_core->addWindow(this);
    // The form name and its folder come from the project: plain names only.
    if (!isPlainFileName(form) || !isPlainFileName(folder))
        return;
    QString file = shippedFormFolder() + folder + QLatin1Char('/') + form + QStringLiteral(".ui");
    // The shipped form has priority. The lookup by component label runs only when that file is
    // absent, and if it finds nothing the shipped path is still the one handed to loadForm.
    if (!QFileInfo::exists(file)) {
        const QString found = m_core->findFormFile(m_componentLabel, folder);
        if (!found.isEmpty())
            file = found;
    }
    // Has to precede the snap manager, which is made only if m_window is set and which is given
    // m_formWidget.
    loadForm(file);
    // Memory 17 holds no presets to switch between.
    if (m_window && !m_componentForm && pathPart(path, 2) != QLatin1String("17"))
        m_snapMng = std::make_unique<CSnapMng>(nullptr, m_core, this, m_formWidget);
}

QObject* CWidgetMng::snapManager() const
{
    // Null for an element form, for memory 17 and for a window without a form. The window keeps
    // ownership of the object.
    return m_snapMng.get();
}

QObject* CWidgetMng::snapArea() const
{
    return m_snapMng ? m_snapMng->area() : nullptr;
}

void CWidgetMng::saveSnapshots(SnapState& state)
{
    // Without a snap manager the state is left untouched.
    if (m_snapMng)
        m_snapMng->saveInto(state);
}

QString CWidgetMng::elementFormName(const QString& element)
{
    // Cuts the name at its last double space, provided something follows it: "Gain  2" becomes
    // "Gain", while "Gain" and "Gain  " come back whole.
    const int at = int(element.lastIndexOf(QStringLiteral("  ")));
    if (at < 0 || at + 2 >= element.size())
        return element;
    return element.left(at);
}

// ---- templates --------------------------------------------------------------------------------------

void CWidgetMng::setupTemplateWidget(QWidget* widget, QMap<QString, QString>& map)
{
    // Resolves each template name, for each ui type in the group, to a parameter address, then
    // binds it to every member whose channel fits. The results go to the control as one address
    // list per amplifier, and for a new group link also into the link as items.
    if (!hasTemplateNamedID(widget) || !m_core)
        return;
    const QStringList names = widget->property("templateNamedID").toString().split(QLatin1Char(','));
    const int type = parameterTypeOf(widget);
    const int n = widgetIndexOf(widget);
    QString group = groupIdOf(widget);
    if (group.isEmpty())
        group = m_groupId;
    // Controls on a panel name their own groups, so the member table is rebuilt for this control
    // and replaces that of the one before.
    if (m_editorType == EDITOR_CCPANEL)
        rebuildUiTypeMembers(widget->property("groupID").toString());
    const tagKXLINK link = templateLinkRecord(type);
    int index = 0;
    bool existed = true;
    QString linkPath;
    // Only parameter types 2 and 3 share a group link. Other types keep index 0 and existed as
    // true, so no link items are added for them.
    if (type == 2 || type == 3) {
        if (!m_core->acquireGpLink(group, n, &link, &index, &existed))
            return;
        // releaseLinkedWidgets works from this list; a control stands in it once however often it
        // is set up.
        if (!m_linkedWidgets.contains(widget))
            m_linkedWidgets.append(widget);
        linkPath = appendPath(group, QString::number(index));
    }
    const bool creating = (type == 2 || type == 3) && !existed;
    QList<QStringList> memberLists;
    // Amplifier path to position in memberLists, so that several names found on one amplifier end
    // up in the same list.
    QMap<QString, int> listOfAmp;
    for (const QString& name : names) {
        for (auto it = m_uiTypeMembers.constBegin(); it != m_uiTypeMembers.constEnd(); ++it) {
            if (it.value().isEmpty())
                continue;
            QString address;
            QString channel;
            // The same name can have a different address in each ui type. A type that doesn't know
            // it is skipped without affecting the others.
            if (!m_core->lookupPrmType(it.key().toInt(), name, address, channel))
                continue;
            QString component;
            QString tail;
            // The first two parts are the memory and component numbers, the rest the place inside
            // the component. Address 1/5/2/0/0/3 splits into 1/5 and 2/0/0/3; with map key 0 the
            // member address becomes "_0_2_0_0_3_".
            if (!splitPath(2, address, component, tail))
                continue;
            tail.replace(QLatin1Char('/'), QLatin1Char('_'));
            for (const QString& member : it.value()) {
                const QString memberChannel = lastPathPart(member);
                // Channel "0" on either side matches everything. A member on channel 1 skips a
                // parameter of channel 2, but a member on "0" takes both.
                if (memberChannel != QLatin1String("0") && channel != QLatin1String("0") && memberChannel != channel)
                    continue;
                const QString amp = removeLastPathPart(member);
                const QString cptPath = appendPath(amp, component);
                // A component already in the map keeps its key, so controls bound to the same
                // component share it.
                int x = findAddressIndex(cptPath, map);
                if (x < 0) {
                    x = nextFreeKey(map);
                    map.insert(QString::number(x), cptPath);
                }
                const QString memberAddress = QStringLiteral("_%1_%2_").arg(x).arg(tail);
                if (!listOfAmp.contains(amp)) {
                    listOfAmp.insert(amp, int(memberLists.size()));
                    memberLists.append(QStringList());
                }
                memberLists[listOfAmp.value(amp)].append(memberAddress);
                if (creating) {
                    tagKXLINK_ITEM item{};
                    stringToGuid(pathPart(cptPath, 0), item.device);
                    stringToGuid(pathPart(cptPath, 1), item.amp);
                    item.mem = DWORD(pathPart(cptPath, 2).toUInt());
                    // Parts absent from the tail read as 0, since value() then gives an empty
                    // string and toUInt() turns that into 0.
                    const QStringList parts = tail.split(QLatin1Char('_'), Qt::SkipEmptyParts);
                    item.prm.cpt = WORD(pathPart(cptPath, 3).toUInt());
                    item.prm.elm = WORD(parts.value(0).toUInt());
                    item.prm.x = WORD(parts.value(1).toUInt());
                    item.prm.y = WORD(parts.value(2).toUInt());
                    item.prm.prm = WORD(parts.value(3).toUInt());
                    item.prm.index = DWORD(parts.value(4).toUInt());
                    m_core->addGpLinkItem(appendPath(linkPath, CKXEditorMngCore::linkItemToPath(item)), &item);
                }
            }
        }
    }
    // Nothing was resolved, so the control's properties stay as they were. A link acquired above
    // is still in m_linkedWidgets and gets released with the others.
    if (memberLists.isEmpty())
        return;
    widget->setProperty("linkID", index);
    MetaDataBase::setPropertyChanged(widget, QStringLiteral("linkID"));
    QStringList joined;
    for (const QStringList& list : std::as_const(memberLists))
        joined.append(list.join(QLatin1Char(',')));
    // One string per amplifier, in the order they were first met; within a string the addresses
    // are separated by commas.
    widget->setProperty("templateNamedAddressList", joined);
    if (creating)
        m_core->clearGpLink(linkPath);
}

void CWidgetMng::releaseLinkedWidgets()
{
    if (!m_core) {
        m_linkedWidgets.clear();
        return;
    }
    // The list is copied and emptied first, so a second call finds nothing to release again.
    const QList<QPointer<QWidget>> linked = m_linkedWidgets;
    m_linkedWidgets.clear();
    for (const QPointer<QWidget>& widget : linked) {
        // The pointer is null once its control is destroyed, and the group and index can then no
        // longer be read. Release therefore has to come before the controls are deleted.
        if (!widget)
            continue;
        // The group must be found the same way as in setupTemplateWidget, or a different link
        // would be released.
        QString group = groupIdOf(widget);
        if (group.isEmpty())
            group = m_groupId;
        m_core->releaseGpLink(group, widgetIndexOf(widget));
    }
}

bool CWidgetMng::rebuildUiTypeMembers(const QString& sub)
{
    // Sorts the group's members by the ui type of their amplifier; a member path is the
    // amplifier's path plus a channel. One amplifier that can't be read, or has no ui type, fails
    // the whole call, and the table then holds only the members handled before it.
    m_uiTypeMembers.clear();
    QStringList members;
    if (!m_core || !m_core->collectGpMembers(appendPath(m_deviceKey, sub), members))
        return false;
    for (const QString& member : std::as_const(members)) {
        KXAmpInfo amp;
        if (!m_core->getAmp(removeLastPathPart(member), amp.record()))
            return false;
        const int uiType = readUiType(wideToString(amp.record()->desc));
        if (uiType < 0)
            return false;
        m_uiTypeMembers[QString::number(uiType)].append(member);
    }
    return true;
}

int CWidgetMng::nextFreeKey(const QMap<QString, QString>& map)
{
    // A key already in use keeps its binding.
    int key = int(map.size());
    while (map.contains(QString::number(key)))
        ++key;
    return key;
}

void CWidgetMng::readDevice(const QString& device)
{
    KXDevInfo record;
    // On failure the number, the label and both keys keep their earlier values.
    if (!m_core || !m_core->getDev(device, record.record()))
        return;
    m_deviceNumber = record.record()->no;
    m_deviceLabel = wideToString(record.record()->label);
    m_deviceKey = guidToString(record.record()->id);
    m_areaKey = guidToString(record.record()->area);
}

// ---- geometry ---------------------------------------------------------------------------------------

void CWidgetMng::computeWindowKey()
{
    // Builds the key that geometry is stored and looked up under, so m_formFile must be set first
    // for the kinds that use its base name.
    const QString base = QFileInfo(m_formFile).completeBaseName();
    switch (m_editorType) {
    case EDITOR_GP_DETAIL:
    case EDITOR_GP_CH:
        // Group views are keyed by the whole path, so each group remembers its own position.
        m_windowKey = m_path;
        break;
    case EDITOR_CPT:
        // The device is not part of this key: components with the same form and label share one
        // stored position.
        m_windowKey = QStringLiteral("%1/%2").arg(base, m_componentLabel);
        break;
    case EDITOR_CCPANEL:
        m_windowKey = QStringLiteral("%1/%2").arg(lastPathPart(m_path)).arg(6);
        break;
    default:
        m_windowKey = QStringLiteral("%1/%2").arg(base).arg(m_editorType);
        break;
    }
}

void CWidgetMng::saveGeometry()
{
    if (m_windowKey.isEmpty() || !m_window || !m_core)
        return;
    WindowGeometry geometry;
    windowGeometry(&geometry);
    m_core->storeGeometry(m_windowKey, geometry);
}

void CWidgetMng::showWindow(bool activate)
{
    if (!m_window)
        return;
    // Stored geometry is applied only to a hidden window, so one already on screen is not moved.
    if (m_window->isHidden()) {
        WindowGeometry geometry;
        if (m_core)
            m_core->storedGeometry(m_windowKey, geometry);
        applyGeometry(geometry);
        m_window->show();
    }
    if (m_window->isMinimized())
        m_window->showNormal();
    if (activate && !m_window->isActiveWindow())
        m_window->activateWindow();
}

void CWidgetMng::applyPeakHoldPref()
{
    if (m_core)
        emit setPeakHold(m_core->peakHold());
}

void CWidgetMng::repaintForm()
{
    if (m_formWidget)
        m_formWidget->update();
}

void CWidgetMng::hideWindow()
{
    if (!m_window)
        return;
    // Has to run first, while the window is still there to be measured.
    saveGeometry();
    // If the manager reports too few handles, the window is not hidden here and
    // closeShownNonPanelEditors is called in its place.
    if (!m_core || m_core->handleQuotaOk(500))
        m_window->hide();
    else
        m_core->closeShownNonPanelEditors();
}
