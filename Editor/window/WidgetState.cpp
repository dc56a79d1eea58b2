// What an editor window keeps in step beside the parameters: the names of
// devices, amplifiers and groups, the current scenes, the online state of its
// amplifiers, and the scene requests of its scene controls.

#include "WidgetMng.h"

#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "RecordRoutines.h"

#include <algorithm>

namespace {

// The window's descendants (the form and below) of a class.
QList<QWidget*> controlsOf(QWidget* top, const char* className)
{
    QList<QWidget*> result;
    if (!top)
        return result;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* widget : all) {
        // Matches by class name and includes derived classes, so a control derived from the named
        // class is found too.
        if (widget->inherits(className))
            result.append(widget);
    }
    return result;
}

// The scene part of the current state of an amplifier; false when the
// document has none.
bool currentSceneOf(CKXEditorMngCore* core, const QString& ampPath, tagKXSCN* scene)
{
    tagKXCUR cur{};
    cur.flags = 16;
    const bool ok = core->getCur(ampPath, &cur);
    if (ok) {
        scene->id = cur.scn.id;
        scene->no = cur.scn.no;
        // The copy outlives the record freed below and belongs to the caller, who releases it with
        // CoTaskMemFree. On failure the scene is untouched, so callers pass a zeroed one and free
        // a null label harmlessly.
        scene->label = duplicateWideString(cur.scn.label);
        scene->flags = cur.scn.flags;
    }
    freeCurRecord(&cur);
    return ok;
}

} // namespace

// ---- names --------------------------------------------------------------------------------------------

void CWidgetMng::fillNameWidgets(int pass)
{
    if (!m_core)
        return;
    // Pass 0 serves the scene names, any other value the amplifier names. Without a window the
    // search starts at the form.
    const QList<QWidget*> widgets = controlsOf(m_window ? static_cast<QWidget*>(m_window) : m_formWidget.data(),
                                               pass == 0 ? "KXESceneName" : "KXEAmpName");
    for (QWidget* widget : widgets) {
        // These editors show a single amplifier, so their controls take its ids from the window's
        // path. In other editors each control brings its own ids.
        if (m_editorType == EDITOR_AMP_DETAIL || m_editorType == EDITOR_AMP_SIMPLE) {
            widget->setProperty("devID", firstPathPart(m_path));
            widget->setProperty("ampID", pathPart(m_path, 1));
        }
        const QString device = widget->property("devID").toString();
        const QString amp = widget->property("ampID").toString();
        const QString ampPath = appendPath(device, amp);
        if (pass == 0) {
            tagKXSCN scene{};
            if (currentSceneOf(m_core, ampPath, &scene))
                sceneRecalled(ampPath, scene);
            CoTaskMemFree(scene.label);
            continue;
        }
        // The null id in place of an amplifier stands for the device itself. Its label has to be
        // loaded before emitAmpName, which uses m_deviceLabel for number 0.
        if (amp == QLatin1String(kxNullGuidText)) {
            KXDevInfo record;
            if (m_core->getDev(device, record.record())) {
                m_deviceNumber = record.record()->no;
                m_deviceLabel = wideToString(record.record()->label);
            }
        }
        KXAmpInfo record;
        if (m_core->getAmp(ampPath, record.record()))
            emitAmpName(ampPath, *record.record());
    }
}

// Numbers are shown one lower than stored: number 3 with label "Front" is sent as the amplifier
// path followed by "/2:Front". Number 0 sends the device label instead.
void CWidgetMng::emitAmpName(const QString& ampPath, const tagKXAMP& amp)
{
    const QString text =
        amp.no != 0 ? QStringLiteral("%1:%2").arg(amp.no - 1).arg(wideToString(amp.label)) : m_deviceLabel;
    emit setAmpName(ampPath + QLatin1Char('/') + text);
}

void CWidgetMng::refreshDeviceLabel(const QString& devicePath, const tagKXDEV& device)
{
    // Same layout as in emitAmpName, with the null id as the amplifier part, so listeners of
    // setAmpName can tell the device's own name from an amplifier's.
    const QString text =
        devicePath + QLatin1Char('/') + QLatin1String(kxNullGuidText) + QLatin1Char('/') + wideToString(device.label);
    // A panel passes on the names of all devices and keeps none for itself; the other editors
    // ignore every device but their own.
    if (m_editorType == EDITOR_CCPANEL) {
        emit setAmpName(text);
        return;
    }
    if (devicePath != firstPathPart(m_path))
        return;
    m_deviceNumber = device.no;
    m_deviceLabel = wideToString(device.label);
    updateCaption();
    emit setAmpName(text);
}

void CWidgetMng::refreshAmpLabel(const QString& ampPath, const tagKXAMP& amp)
{
    if (m_editorType == EDITOR_CCPANEL) {
        emitAmpName(ampPath, amp);
        return;
    }
    // Only the first two parts of the window's path name the amplifier, so a component editor
    // deeper below it follows the new label as well.
    if (ampPath != pathHead(2, m_path))
        return;
    m_ampLabel = wideToString(amp.label);
    m_ampNumber = amp.no;
    updateCaption();
    emitAmpName(ampPath, amp);
}

// The group can be the one the window shows, one on the way to it, or both; the caption is rebuilt
// at most once.
void CWidgetMng::refreshGroupLabel(const QString& groupPath, const tagKXGP& group)
{
    bool applied = false;
    if (groupPath == m_path) {
        m_name = wideToString(group.label);
        applied = true;
    }
    const int count = pathPartCount(groupPath);
    // The group's last part is compared with the part at the same depth of the window's path. A
    // group path of three parts is checked against index 2 and renames m_groupNames[1]. Requiring
    // two parts keeps the index from going negative.
    if (count >= 2 && lastPathPart(groupPath) == pathPart(m_path, unsigned(count - 1))
        && count - 2 < m_groupNames.size()) {
        m_groupNames[count - 2] = wideToString(group.label);
        applied = true;
    }
    if (applied)
        updateCaption();
}

// ---- scenes -------------------------------------------------------------------------------------------

void CWidgetMng::refreshSceneWidgets()
{
    if (!m_core)
        return;
    tagKXCUR cur{};
    cur.flags = 6;
    if (m_core->getCur(QString(), &cur)) {
        // The record read with an empty path only supplies the two ids; the scene itself is
        // fetched separately by currentSceneOf.
        const QString ampPath = guidToString(cur.dev.id) + QLatin1Char('/') + guidToString(cur.amp.id);
        tagKXSCN scene{};
        if (currentSceneOf(m_core, ampPath, &scene))
            sceneRecalled(ampPath, scene);
        CoTaskMemFree(scene.label);
    }
    freeCurRecord(&cur);
    if (m_editorType != EDITOR_CCPANEL)
        return;
    // Recall buttons on a panel may each point to a different amplifier, so the scene and its
    // number are announced per button.
    for (QWidget* widget : controlsOf(m_window, "KXESceneRecallButton")) {
        const QString ampPath = appendPath(widget->property("devID").toString(), widget->property("ampID").toString());
        tagKXSCN scene{};
        if (currentSceneOf(m_core, ampPath, &scene)) {
            sceneRecalled(ampPath, scene);
            DWORD number = 0;
            if (m_core->getCurSceneNo(ampPath, &number))
                currentSceneNumber(ampPath, int(number));
        }
        CoTaskMemFree(scene.label);
    }
}

void CWidgetMng::sceneRecalled(const QString& path, const tagKXSCN& scene)
{
    // The whole window path must equal the device and amplifier, so scenes of other amplifiers
    // leave this caption alone. The signal below goes out in either case.
    if ((m_editorType == EDITOR_AMP_DETAIL || m_editorType == EDITOR_AMP_CH) && pathHead(2, path) == m_path) {
        m_currentScene = QStringLiteral("%1/%2").arg(scene.no).arg(wideToString(scene.label));
        updateCaption();
    }
    SCENE_RECALL_INFO entry;
    // The kind tells receivers of the shared signal what they got: 1 is a recalled scene, 0 a
    // scene link, 2 a current scene number.
    entry.kind = 1;
    stringToGuid(firstPathPart(path), entry.device);
    stringToGuid(pathPart(path, 1), entry.amp);
    entry.scene = scene.id;
    entry.number = int(scene.no);
    entry.name = wideToString(scene.label);
    emit changeCurrentScene(entry);
}

void CWidgetMng::sceneRecalledAndRefresh(const QString& path, const tagKXSCN& scene)
{
    sceneRecalled(path, scene);
    // Sent after the scene itself, so controls that answer by reading the store list already know
    // the current scene.
    emit updateSceneStore();
}

void CWidgetMng::sceneLinkRecalled(const QString& path)
{
    // Scene links belong to an area: a panel of another area ignores them.
    if (firstPathPart(path) != m_areaKey)
        return;
    SCENE_RECALL_INFO entry;
    entry.kind = 0;
    // toInt gives 0 when the last part is not a number. Device and amplifier are not filled in,
    // since a link concerns the area.
    entry.number = lastPathPart(path).toInt();
    emit changeCurrentScene(entry);
}

void CWidgetMng::currentSceneNumber(const QString& path, int number)
{
    SCENE_RECALL_INFO entry;
    entry.kind = 2;
    stringToGuid(firstPathPart(path), entry.device);
    stringToGuid(lastPathPart(path), entry.amp);
    // The buttons read the edit state from `reserved`; the number keeps it
    // too, for whoever reads it there.
    entry.number = number;
    entry.reserved = number;
    emit changeCurrentScene(entry);
}

// Like the requests below, this is limited to the window's own area. Without a core the list stays
// as the caller passed it.
void CWidgetMng::getSceneRecallList(SCENE_RECALL_LIST& list)
{
    if (m_core)
        m_core->getSceneRecallList(m_areaKey, list);
}

void CWidgetMng::setCurrentScene(const SCENE_RECALL_INFO& scene)
{
    if (m_core)
        m_core->setCurrentScene(m_areaKey, scene);
}

void CWidgetMng::getSceneStoreList(SCENE_STORE_LIST& list)
{
    if (m_core)
        m_core->getSceneStoreList(m_areaKey, list);
}

void CWidgetMng::setSceneStore(const SCENE_STORE_INFO& scene)
{
    if (m_core)
        m_core->setSceneStore(m_areaKey, scene);
}

// Without a core `allowed` is not written, so the caller's initial value decides; the same holds
// for checkSceneRecall.
void CWidgetMng::checkSceneStore(const SCENE_STORE_INFO& scene, bool& allowed)
{
    if (m_core)
        m_core->checkSceneStore(m_areaKey, scene, allowed);
}

void CWidgetMng::checkSceneRecall(const SCENE_RECALL_INFO& scene, bool& allowed)
{
    if (m_core)
        m_core->checkSceneRecall(m_areaKey, scene, allowed);
}

// ---- online state ------------------------------------------------------------------------------------

bool CWidgetMng::isItemOnline(const QStringList& states) const
{
    // Views of a device count its own amplifiers; panels and groups every
    // amplifier of their area.
    const bool byDevice = !m_deviceKey.isEmpty() && m_deviceKey != m_areaKey;
    for (const QString& state : states) {
        // An entry is an amplifier path with its state as the last part. States 2 and 3 count as
        // online, and text that is no number reads as 0 and does not.
        const int value = lastPathPart(state).toInt();
        if ((value == 2 || value == 3)
            && (!byDevice || firstPathPart(state).compare(m_deviceKey, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

// With `fetch` the whole list of the area is announced, otherwise just the reported states. The
// overall online flag is judged from the complete list in both cases.
void CWidgetMng::updateOnlineState(QStringList states, bool fetch)
{
    if (!m_core)
        return;
    // A state report comes while the document's transaction is open, when
    // the list cannot be read: the reported states then stand in for it.
    QStringList all = m_core->onlineList(m_areaKey);
    if (fetch)
        states = all;
    for (const QString& state : std::as_const(states)) {
        const QString amp = removeLastPathPart(state);
        // A reported state replaces the listed one for the same amplifier: a list holding "D/A/0"
        // and a report of "D/A/3" leave only "D/A/3". Without the removal an outdated online entry
        // could keep the window online.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [&amp](const QString& s) {
                                     return removeLastPathPart(s).compare(amp, Qt::CaseInsensitive) == 0;
                                 }),
                  all.end());
        all.append(state);
    }
    QStringList result;
    for (const QString& state : std::as_const(states)) {
        const QString amp = removeLastPathPart(state);
        const QString value = lastPathPart(state);
        for (auto it = m_addressMap.constBegin(); it != m_addressMap.constEnd(); ++it) {
            // Controls know addresses by their key in m_addressMap, not by path. If key 5 leads to
            // a component of amplifier "D/A", the state 3 becomes "5/3"; an amplifier with several
            // keys yields one entry for each.
            if (pathHead(2, it.value()).compare(amp, Qt::CaseInsensitive) == 0)
                result.append(appendPath(it.key(), value));
        }
    }
    // One online amplifier among those that count is enough for 3; partly online is not told
    // apart.
    emit setOnline(isItemOnline(all) ? 3 : 0);
    emit setOnlineList(result);
    showAreaControls();
}

void CWidgetMng::deviceStateChanged(const QString& path, DWORD state)
{
    // Reports can still arrive while the window is closing and are then dropped.
    if (m_closing)
        return;
    updateOnlineState({appendPath(path, QString::number(state))}, false);
    // Below 2 is offline by the rule of isItemOnline, so the meters must not keep showing their
    // last levels.
    if (state < 2)
        resetMeters();
}

// Only passes the request on. What the window displays changes in updateOnlineState, not here.
void CWidgetMng::online(bool on)
{
    if (m_core)
        m_core->requestOnline(m_path, on);
}
