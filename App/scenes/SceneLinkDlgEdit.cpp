// The scene link manager's operations: store (with or without the amplifiers'
// scenes), recall, delete, rename, copy and paste. Each becomes requests to the
// document; the rows, and the members an operation waits for, follow the
// document's announcements (SceneLinkDlgNotify.cpp).
#include "SceneLinkDlg.h"

#include "AppPreference.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXData.h"
#include "MyMessageBox.h"
#include "NaturalOrder.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QInputDialog>
#include <QPointer>

#include <algorithm>

namespace {

// The bit is tested both in the scene the document holds and in the scene chosen in the panel;
// storeLinkScenes picks its requests by comparing the two.
constexpr DWORD protectFlag = 0x1;
// A read-only scene (the model's fixed start-up scene) keeps what its model
// gives it: a store over it would leave the link recalling those values.
constexpr DWORD readOnlyFlag = 0x10000;

// A key is two GUID texts, "device/amplifier". When either part is no GUID the result is false and
// the member may be half filled, so a caller must not send it.
bool keyToMember(const QString& key, const GUID& scene, tagKXSLINK_ITEM& member)
{
    member.scene = scene;
    return stringToGuid(pathPart(key, 0), member.device) && stringToGuid(pathPart(key, 1), member.amp);
}

} // namespace

// ---- the document requests ----------------------------------------------------------------

bool SceneLinkDlg::insertSceneLink(DWORD number, const QString& title)
{
    // The record carries the number and the title and nothing about members: those are records of
    // their own, written by writeSLinkItem once the link exists.
    KXSLinkInfo link;
    link.record()->number = number;
    link.setName(title);
    KXStrInfo at(linkPath(number));
    return insertDocRecord(m_eventList.get(), &DocGuid::SceneLink, at.record(), link.record(), nullptr);
}

bool SceneLinkDlg::setSceneLink(DWORD number, const QString& title)
{
    // This changes a link that exists. Rename uses it, and so does a paste onto a row that already
    // has a link; its announcement comes back through onLinkChanged.
    KXSLinkInfo link;
    link.record()->number = number;
    link.setName(title);
    KXStrInfo at(linkPath(number));
    return setDocRecord(m_eventList.get(), &DocGuid::SceneLink, at.record(), link.record());
}

bool SceneLinkDlg::removeSceneLink(DWORD number)
{
    // The path alone names the link to remove; the record sent with it is left blank.
    KXSLinkInfo empty;
    KXStrInfo at(linkPath(number));
    return removeDocRecord(m_eventList.get(), &DocGuid::SceneLink, at.record(), empty.record());
}

// The question goes to the document and not to the cached members, which only follow once an
// announcement is handled. The record read is dropped, and a failed read counts as absent.
bool SceneLinkDlg::existsSLinkItem(DWORD number, const QString& key) const
{
    KXSLinkItemInfo member;
    KXStrInfo at(appendPath(linkPath(number), key));
    return getDocRecord(m_eventList.get(), &DocGuid::SceneLinkItem, at.record(), member.record());
}

bool SceneLinkDlg::writeSLinkItem(DWORD number, const QString& key, const GUID& scene)
{
    KXSLinkItemInfo member;
    // A key that is not two GUIDs stops here, before any request is sent.
    if (!keyToMember(key, scene, *member.record()))
        return false;
    KXStrInfo at(appendPath(linkPath(number), key));
    // Change and insert are separate requests, so the member is looked for first. This also lets
    // the same member be written twice in a row, the second time as a change.
    if (existsSLinkItem(number, key))
        return setDocRecord(m_eventList.get(), &DocGuid::SceneLinkItem, at.record(), member.record());
    return insertDocRecord(m_eventList.get(), &DocGuid::SceneLinkItem, at.record(), member.record(), nullptr);
}

bool SceneLinkDlg::removeSLinkItem(DWORD number, const QString& key)
{
    KXSLinkItemInfo empty;
    KXStrInfo at(appendPath(linkPath(number), key));
    return removeDocRecord(m_eventList.get(), &DocGuid::SceneLinkItem, at.record(), empty.record());
}

bool SceneLinkDlg::recallSceneLink(DWORD number)
{
    // The record sent is a copy of the cached one, so a link that is not in the cache is refused
    // without a request.
    const SceneLinkEntry* entry = cachedLink(number);
    if (!entry)
        return false;
    KXSLinkInfo link(*entry->link.record());
    KXStrInfo at(linkPath(number));
    return setDocRecord(m_eventList.get(), &DocGuid::SceneLinkRecall, at.record(), link.record());
}

bool SceneLinkDlg::readScene(const QString& key, const GUID& scene, KXScnInfo& stored) const
{
    // The scene's GUID becomes the third path part after device and amplifier. Callers take false
    // as "no such scene", whatever made the read fail.
    KXStrInfo at(appendPath(key, guidToString(scene)));
    return getDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), stored.record());
}

// The request decides what the same path and record do: DocGuid::Scene writes the scene's record,
// DocGuid::SceneStore stores the scene. Two calls in a row can therefore differ in the request
// alone.
bool SceneLinkDlg::writeScene(const QString& key, const tagKXSCN& scene, const GUID& request)
{
    KXScnInfo record(scene);
    KXStrInfo at(appendPath(key, guidToString(scene.id)));
    return setDocRecord(m_eventList.get(), &request, at.record(), record.record());
}

// ---- the operation state ------------------------------------------------------------------

void SceneLinkDlg::beginOperation(SLinkOperation operation, DWORD number)
{
    m_operation = operation;
    m_operationLink = number;
    // Keys left over from an earlier operation would keep memberConfirmed from ever finding the
    // list empty, and this operation would not end.
    m_awaited.clear();
}

// Once idle, announcements that arrive late are ignored by onSceneWritten and memberConfirmed. It
// is harmless to call when nothing is running.
void SceneLinkDlg::endOperation()
{
    m_operation = SLinkOperation::Idle;
    m_operationLink = 0;
    m_awaited.clear();
}

// ---- store --------------------------------------------------------------------------------

bool SceneLinkDlg::askLinkTitle(DWORD number, QString& title)
{
    auto run = GuardedRun<QInputDialog>::make(this);
    // Caption, label and proposal name the link's number: computed here.
    run->setWindowTitle(QStringLiteral("Tarnel"));
    run->setLabelText(tr("Enter name for Scene %1 :").arg(QString::asprintf("%02u", unsigned(number))));
    run->setTextValue(QString::asprintf("Scene %02u", unsigned(number)));
    // The dialog runs its own event loop and may be destroyed during it, so the guard is tested
    // before the text is read. On cancel the caller's title stays untouched.
    if (run.exec() != QDialog::Accepted || !run)
        return false;
    title = run->textValue();
    return true;
}

// A preference that cannot be read counts as off, and the store then goes on without a question.
bool SceneLinkDlg::isConfirmSceneStore() const
{
    KXPrefInfo preference;
    return readAppPreference(m_clientServices.get(), DocGuid::ConfirmSceneStore, preference)
           && preference.record()->value.value.u32 != 0;
}

// The device text is filled before the amplifier is read, so after a false result the line may be
// half filled: callers skip it or show the key instead.
bool SceneLinkDlg::describeMember(const QString& key, OverwriteLine& line) const
{
    KXDevInfo device;
    KXStrInfo devicePath(pathPart(key, 0));
    if (!getDocRecord(m_eventList.get(), &DocGuid::Device, devicePath.record(), device.record()))
        return false;
    line.device = QStringLiteral("%1:%2").arg(device.record()->no).arg(wideToString(device.record()->label));
    GUID amp{};
    stringToGuid(pathPart(key, 1), amp);
    if (amp == GUID_NULL) {
        // A device-level scene has no amplifier record to read.
        line.amp = QStringLiteral(" ");
        return true;
    }
    KXAmpInfo record;
    KXStrInfo ampPath(key);
    if (!getDocRecord(m_eventList.get(), &DocGuid::Amplifier, ampPath.record(), record.record()))
        return false;
    // The number is shown one lower than the record has it: an amplifier with number 3 and label
    // Left reads "2:Left". The cast comes first so that the subtraction is done on a signed value.
    line.amp = QStringLiteral("%1:%2").arg(int(record.record()->no) - 1).arg(wideToString(record.record()->label));
    return true;
}

QString SceneLinkDlg::memberText(const OverwriteLine& line)
{
    return line.amp == QLatin1String(" ") ? line.device : line.device + QStringLiteral(" - ") + line.amp;
}

// The result holds the members whose scene the document already has and the store would replace.
// Members that cannot be read or described are left out, and with an empty list the callers ask no
// question.
QList<SceneLinkDlg::OverwriteLine> SceneLinkDlg::listOverwrittenScenes(const SceneLinkScenes& scenes) const
{
    QList<OverwriteLine> lines;
    for (const auto& [key, scene] : scenes) {
        if (!scene)
            continue;
        KXDwordInfo state;
        KXStrInfo statePath(key);
        if (!getDocRecord(m_eventList.get(), &DocGuid::DeviceStatus, statePath.record(), state.record()))
            continue;
        KXScnInfo stored;
        // A scene the document does not have yet is created by the store, so there is nothing to
        // overwrite.
        if (!readScene(key, scene->record()->id, stored))
            continue;
        // A protected scene chosen protected is not stored over.
        if ((stored.record()->flags & protectFlag) && (scene->record()->flags & protectFlag))
            continue;
        OverwriteLine line;
        if (!describeMember(key, line))
            continue;
        // The address is asked for only when the device's status is not 0. It takes part in the
        // sort text below; memberText does not show it.
        if (state.record()->value != 0) {
            DWORD ip = 0;
            KXStrInfo address(pathPart(key, 0));
            if (!m_trans || FAILED(m_trans->Configure(&DocGuid::DeviceAddress, address.record(), int(sizeof ip), &ip)))
                continue;
            // The first number printed is the top byte of the value, and each is padded to three
            // digits: 0x0A in the top byte prints as 010.
            line.address = QString::asprintf("%03u.%03u.%03u.%03u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF,
                                             (ip >> 8) & 0xFF, ip & 0xFF);
        }
        lines << line;
    }
    // The texts are built one for each line and in the same order, because naturalOrder answers
    // with indexes that are then used on the lines.
    QStringList texts;
    for (const OverwriteLine& line : std::as_const(lines)) {
        QStringList parts{line.device, line.amp};
        if (!line.address.isEmpty())
            parts << line.address;
        texts << parts.join(QLatin1Char('/'));
    }
    QList<OverwriteLine> sorted;
    for (int i : naturalOrder(texts))
        sorted << lines.at(i);
    return sorted;
}

// True means the store was refused and the user has been told. One read-only scene refuses the
// whole store. The message box runs an event loop, so callers must check that the dialog still
// exists before they touch a member.
bool SceneLinkDlg::refuseReadOnlyStore(const SceneLinkScenes& scenes)
{
    QStringList lines;
    for (const auto& [key, scene] : scenes) {
        if (!scene)
            continue;
        KXScnInfo stored;
        // The flag is looked for in the scene the document holds, not in the chosen one; a scene
        // that cannot be read does not refuse anything here.
        if (!readScene(key, scene->record()->id, stored) || !(stored.record()->flags & readOnlyFlag))
            continue;
        OverwriteLine member;
        const QString who = describeMember(key, member) ? memberText(member) : key;
        lines << who + QStringLiteral(" : ") + SceneLinkWidget::sceneText(*stored.record());
    }
    if (lines.isEmpty())
        return false;
    // The amplifiers and their scenes are known only now.
    QString detail;
    for (const QString& line : std::as_const(lines))
        detail += line + QLatin1Char('\n');
    warningLabelTextBox(this,
                        tr("A read-only scene cannot be stored over.\nChoose another scene for it in Link Setup."),
                        detail, {tr("OK")});
    return true;
}

bool SceneLinkDlg::confirmOverwrite(const QList<OverwriteLine>& lines)
{
    // One line per amplifier whose scene is stored over, known only now.
    QString detail;
    for (const OverwriteLine& line : lines)
        detail += memberText(line) + QLatin1Char('\n');
    detail += QLatin1Char('\n');
    // The answer is compared with 0, the place of OK in the button list, so the order of the two
    // buttons matters.
    return questionLabelTextBox(this, tr("Scene will be overwritten.\nAre you sure?"), detail, {tr("OK"), tr("Cancel")})
           == 0;
}

void SceneLinkDlg::removeUnassigned(DWORD number, const QStringList& unassigned)
{
    // A member that is not there to remove is no failure of the store.
    for (const QString& key : unassigned)
        (void)removeSLinkItem(number, key);
}

// Each member's requests depend on the protect flag of the stored and of the wanted scene. In the
// cases that end in a store, the member itself is written later by onSceneWritten. The first
// refused request stops the loop, and what was sent before it stays sent.
bool SceneLinkDlg::storeLinkScenes(DWORD number, const SceneLinkScenes& scenes)
{
    int handled = 0;
    for (const auto& [key, scene] : scenes) {
        if (!scene)
            continue;
        // The key has to be listed before the scene is written, as onSceneWritten links only
        // listed keys. It must have the text form canonicalPath gives, because the two are
        // compared as text.
        m_awaited << key;
        const tagKXSCN& wanted = *scene->record();
        KXScnInfo stored;
        const bool exists = readScene(key, wanted.id, stored);
        const bool storedProtected = exists && (stored.record()->flags & protectFlag);
        const bool wantedProtected = (wanted.flags & protectFlag) != 0;
        bool ok = true;
        if (!exists) {
            ok = writeScene(key, wanted, DocGuid::SceneStore);
        } else if (storedProtected && wantedProtected) {
            // No store is sent, so no store announcement will write the
            // member: it is written now.
            ok = writeScene(key, wanted, DocGuid::Scene) && writeSLinkItem(number, key, wanted.id);
        } else if (storedProtected) {
            // The write lifts the protection the store would be refused by.
            ok = writeScene(key, wanted, DocGuid::Scene) && writeScene(key, wanted, DocGuid::SceneStore);
        } else if (wantedProtected) {
            // Here the order is the reverse of the case above: the scene is stored while it is
            // still unprotected, and the protection is written afterwards. Written first, it would
            // have the store refused.
            ok = writeScene(key, wanted, DocGuid::SceneStore) && writeScene(key, wanted, DocGuid::Scene);
        } else {
            ok = writeScene(key, wanted, DocGuid::SceneStore);
        }
        if (!ok)
            return false;
        ++handled;
    }
    // A store with no scene chosen at all counts as failed, so that the caller ends the operation;
    // no announcement would come to do so.
    return handled > 0;
}

// Only members are written here, the scenes stay as they are. A chosen scene the document does not
// have is passed over, so no member is written for it. The operation ends when memberConfirmed has
// seen each key listed here.
bool SceneLinkDlg::linkExistingScenes(DWORD number, const SceneLinkScenes& scenes)
{
    int written = 0;
    for (const auto& [key, scene] : scenes) {
        KXScnInfo stored;
        if (!scene || !readScene(key, scene->record()->id, stored))
            continue;
        m_awaited << key;
        if (!writeSLinkItem(number, key, scene->record()->id))
            return false;
        ++written;
    }
    return written > 0;
}

// Every question is settled before the first request, so a refusal or a cancel leaves the link and
// its scenes as they were. False also covers the dialog being gone, which the caller has to test
// for itself.
bool SceneLinkDlg::storeExistingWithScenes(DWORD number)
{
    const SceneLinkEntry* entry = cachedLink(number);
    if (!entry)
        return false;
    SceneLinkScenes scenes;
    QStringList unassigned;
    if (!m_linkWidget->collectSceneLinkItems(int(number), scenes, unassigned, wideToString(entry->link.record()->label),
                                             false))
        return false;
    const QPointer<SceneLinkDlg> alive(this);
    if (refuseReadOnlyStore(scenes) || !alive)
        return false;
    if (isConfirmSceneStore()) {
        const QList<OverwriteLine> lines = listOverwrittenScenes(scenes);
        if (!lines.isEmpty()) {
            const bool confirmed = confirmOverwrite(lines);
            if (!alive || !confirmed)
                return false;
        }
    }
    removeUnassigned(number, unassigned);
    // The operation begins after the boxes, whose loops can handle announcements: one for this
    // link would find nothing awaited yet, and memberConfirmed would end the operation at once.
    beginOperation(SLinkOperation::StoreWithScenes, number);
    if (storeLinkScenes(number, scenes))
        return true;
    // When the store succeeds, memberConfirmed clears the bold button after the last member; after
    // a failure that may never happen, so it is done here.
    setStoreButtonBold(false);
    return false;
}

// There are three ways through. A row without a link only gets its link inserted here, and
// continueOperation does the rest on the announcement. An existing link is stored with its scenes,
// or just has its members set to scenes that already exist.
void SceneLinkDlg::pushButtonStore_clicked()
{
    QTreeWidgetItem* item = currentRow();
    if (!item || m_area.record()->id == GUID_NULL)
        return;
    const DWORD number = numberOf(item);
    const QPointer<SceneLinkDlg> alive(this);
    bool ok = true;
    // Kept apart from ok: a link just inserted is a success, but none of its scenes or members has
    // been written yet, so it must not be reported as stored.
    bool stored = false;
    if (!cachedLink(number)) {
        if (checkBoxStore->isChecked()) {
            // Refused before the link is made, so that no empty link is left.
            SceneLinkScenes scenes;
            QStringList unassigned;
            if (m_linkWidget->collectSceneLinkItems(int(number), scenes, unassigned, QString(), false)
                && refuseReadOnlyStore(scenes)) {
                if (alive) {
                    endOperation();
                    updateButtons();
                }
                return;
            }
            if (!alive)
                return;
        }
        // The operation is set before the insertion is requested, because the announcement is
        // matched against its kind and number.
        beginOperation(
            checkBoxStore->isChecked() ? SLinkOperation::StoreNewWithScenes : SLinkOperation::StoreNewLinkOnly, number);
        QString title;
        const bool asked = askLinkTitle(number, title);
        if (!alive)
            return;
        // The link's own announcement carries the store on (continueOperation).
        ok = asked && insertSceneLink(number, title);
    } else if (checkBoxStore->isChecked()) {
        ok = stored = storeExistingWithScenes(number);
        if (!alive)
            return;
    } else {
        beginOperation(SLinkOperation::StoreLinkOnly, number);
        SceneLinkScenes scenes;
        QStringList unassigned;
        ok = m_linkWidget->collectSceneLinkItems(int(number), scenes, unassigned, QString(), false);
        if (ok) {
            // This runs only after the panel gave its choice in full; a failed collection must not
            // cost the link any members.
            removeUnassigned(number, unassigned);
            ok = stored = linkExistingScenes(number, scenes);
        }
    }
    // The main window shows the link as stored only when something was.
    if (stored) {
        if (const SceneLinkEntry* entry = cachedLink(number))
            emit setSceneLinkStore(number, wideToString(entry->link.record()->label));
    }
    // Only a failure ends the operation here. After a success the awaited keys are still needed
    // for the announcements to come.
    if (!ok)
        endOperation();
    updateButtons();
}

// This is the second half of a store or paste, called from linkInsertedOrChanged when the document
// has announced the link. The inserted flag tells a new link from a changed one; a paste goes on
// after either.
void SceneLinkDlg::continueOperation(DWORD number, bool inserted)
{
    // Only the link the operation wrote carries it on.
    if (number != m_operationLink)
        return;
    bool ok = true;
    if (inserted && m_operation == SLinkOperation::StoreNewWithScenes && checkBoxStore->isChecked()) {
        // The entry is already cached at this point, because linkInsertedOrChanged adds it before
        // it calls here.
        const SceneLinkEntry* entry = cachedLink(number);
        SceneLinkScenes scenes;
        QStringList unassigned;
        ok = entry
             && m_linkWidget->collectSceneLinkItems(int(number), scenes, unassigned,
                                                    wideToString(entry->link.record()->label), true);
        if (ok) {
            const QPointer<SceneLinkDlg> alive(this);
            // The check made on the click came before the title was asked for, and the choices or
            // the scenes may have changed since.
            ok = !refuseReadOnlyStore(scenes);
            if (!alive)
                return;
        }
        if (ok && isConfirmSceneStore()) {
            const QList<OverwriteLine> lines = listOverwrittenScenes(scenes);
            if (!lines.isEmpty()) {
                const QPointer<SceneLinkDlg> alive(this);
                ok = confirmOverwrite(lines);
                if (!alive)
                    return;
            }
        }
        if (ok) {
            removeUnassigned(number, unassigned);
            ok = storeLinkScenes(number, scenes);
            if (!ok)
                setStoreButtonBold(false);
        }
    } else if (inserted && m_operation == SLinkOperation::StoreNewLinkOnly && !checkBoxStore->isChecked()) {
        // The link exists only now, so the panel's texts are refreshed for its number before the
        // choice is collected.
        m_linkWidget->refreshSceneTexts(int(number));
        SceneLinkScenes scenes;
        QStringList unassigned;
        ok = m_linkWidget->collectSceneLinkItems(int(number), scenes, unassigned, QString(), false)
             && linkExistingScenes(number, scenes);
    } else if (m_operation == SLinkOperation::Paste && m_copyBuffer) {
        ok = pasteMembers(number);
    } else {
        // An announcement that has nothing to carry on must not end the operation either: renaming
        // a link while its store is waiting for members comes through here.
        return;
    }
    // On success the operation stays open until memberConfirmed has taken off the last awaited
    // key.
    if (!ok)
        endOperation();
}

// ---- recall, delete, rename ---------------------------------------------------------------

void SceneLinkDlg::pushButtonRecall_clicked()
{
    QTreeWidgetItem* item = currentRow();
    // The result is dropped because the row is shown from the recall's announcement, in
    // onLinkRecalled.
    if (hasLink(item))
        (void)recallSceneLink(numberOf(item));
}

// The link is passed by number and not by row, since the rows may change while the question is
// open. Pasting a copied empty row onto a link asks the same question.
void SceneLinkDlg::deleteLink(DWORD number)
{
    const QPointer<SceneLinkDlg> alive(this);
    const int answer = questionBox(
        this, tr("Are you sure you want to delete Scene Link No.%1?").arg(QString::asprintf("%02u", unsigned(number))),
        MyButton::Yes, MyButton::No);
    // The removal's announcement empties the row.
    if (alive && answer == MyButton::Yes)
        (void)removeSceneLink(number);
}

void SceneLinkDlg::pushButtonDelete_clicked()
{
    QTreeWidgetItem* item = currentRow();
    if (hasLink(item))
        deleteLink(numberOf(item));
}

void SceneLinkDlg::listViewSceneLink_itemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    // Edits in other columns are not titles and are left alone.
    if (!hasLink(item) || column != ColTitle)
        return;
    const DWORD number = numberOf(item);
    // The change's announcement shows the title; a refused one leaves the
    // title the document has.
    if (!setSceneLink(number, text)) {
        if (const SceneLinkEntry* entry = cachedLink(number))
            item->setText(ColTitle, wideToString(entry->link.record()->label));
    }
}

// ---- copy and paste -----------------------------------------------------------------------

void SceneLinkDlg::pushButtonCopy_clicked()
{
    QTreeWidgetItem* item = currentRow();
    if (!item)
        return;
    if (hasLink(item)) {
        const DWORD number = numberOf(item);
        KXSLinkInfo link;
        KXStrInfo at(linkPath(number));
        // The copy is read into an entry of its own and moved over at the end, so a failed read
        // keeps the earlier copy, and later changes to the link do not reach the copy.
        auto copy = std::make_unique<SceneLinkEntry>();
        if (!getDocRecord(m_eventList.get(), &DocGuid::SceneLink, at.record(), link.record())
            || !readLinkMembers(number, copy->items))
            return;
        copy->link.assign(*link.record());
        m_copyBuffer = std::move(copy);
    } else {
        // Copying an empty row leaves no buffer, and pasting that onto a link means deleting the
        // link.
        m_copyBuffer.reset();
    }
    // The buffer is also empty before anything was copied; this flag tells that state from a
    // copied empty row.
    m_pasteArmed = true;
    updateButtons();
}

void SceneLinkDlg::pushButtonPaste_clicked()
{
    QTreeWidgetItem* item = currentRow();
    if (!item)
        return;
    const DWORD number = numberOf(item);
    if (!m_copyBuffer) {
        if (hasLink(item))
            deleteLink(number);
        return;
    }
    // Set before the request, so that the link's announcement leads continueOperation to
    // pasteMembers.
    beginOperation(SLinkOperation::Paste, number);
    const QString title = wideToString(m_copyBuffer->link.record()->label);
    // The target keeps its own number and takes the copied title; the members follow after the
    // announcement.
    const bool ok = cachedLink(number) ? setSceneLink(number, title) : insertSceneLink(number, title);
    if (!ok)
        endOperation();
}

bool SceneLinkDlg::pasteMembers(DWORD number)
{
    // The copied members go through the panel: it is loaded with them, and what it then offers is
    // collected as for a store.
    m_linkWidget->loadSceneLink(int(number), &m_copyBuffer->items);
    SceneLinkScenes scenes;
    QStringList unassigned;
    if (!m_linkWidget->collectSceneLinkItems(int(number), scenes, unassigned, QString(), false))
        return false;
    // The panel offers a scene for every amplifier it lists; the target's
    // members of amplifiers the copy has none for stay as they are.
    for (auto it = scenes.begin(); it != scenes.end();) {
        // With members for A in the copy and scenes for A and B in the panel, B is erased. The
        // erase gives the next position, so the loop steps on only for the keys it keeps.
        if (m_copyBuffer->items.contains(it->first))
            ++it;
        else
            it = scenes.erase(it);
    }
    // If no member is left, or none of the scenes exists, this is false and continueOperation ends
    // the paste.
    return linkExistingScenes(number, scenes);
}
