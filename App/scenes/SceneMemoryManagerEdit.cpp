// The scene manager's operations on its rows: store, recall, clear, rename and
// protect, and the list editing (copy, paste, cut, insert), with the recall
// safe dialog and the way to the scene link manager. Each becomes a request
// to the document; the rows follow its announcements.
#include "SceneMemoryManager.h"

#include "GuardedRun.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "RecallSafeDlg.h"
#include "ScnViewItem.h"
#include "SceneLog.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"
#include "Windows1252.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QScrollBar>

namespace {

// Column 0 holds the scene number that ScnViewItem::number() parses back, so the editable cells
// start at 1.
constexpr int editNameColumn = 1;
constexpr int editProtectColumn = 2;

// The boxes the operations ask with: OK and Cancel, Cancel the default.
bool confirmed(QWidget* parent, const QString& text, bool question)
{
    // Escape and Enter both land on Cancel. Only an explicit Ok gives true, so any other answer
    // leaves the scene alone.
    const int cancel = MyButton::Cancel | MyButton::Default | MyButton::Escape;
    const int answer =
        question ? questionBox(parent, text, MyButton::Ok, cancel) : infoBox(parent, text, MyButton::Ok, cancel);
    return answer == MyButton::Ok;
}

} // namespace

// The limit counts bytes of the encoded name, not QChars; Windows-1252 uses one byte per
// character, so the cut cannot split one. Decoding the result again lets callers compare it with
// what was typed: they differ when the name was too long, and also when the encoding changed a
// character.
QString SceneMemoryManager::cutName(const QString& text)
{
    const QByteArray bytes = encodeWindows1252(text).left(nameBytesMax);
    return decodeWindows1252(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
}

// The id inside the record picks the path, so a write can change a scene's number, label or flags
// but not move it to another id. The rows are not touched here.
bool SceneMemoryManager::writeScene(const tagKXSCN& scene)
{
    KXStrInfo at(scenePath(scene.id));
    return setDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), &scene);
}

// Rename and protect write through here, moves go straight to writeScene(). The document gets a
// whole record each time, so both callers start from writtenOrShown() to carry the other fields
// along. Only an accepted write is remembered, and a second one for the same id replaces the
// first.
bool SceneMemoryManager::writeSceneField(const tagKXSCN& scene)
{
    if (!writeScene(scene))
        return false;
    m_unconfirmed[guidToString(scene.id)] = std::make_unique<KXScnInfo>(scene);
    return true;
}

// ---- store, recall, clear -----------------------------------------------------------------

QString SceneMemoryManager::proposeName(const QString& first, QString& accepted)
{
    // Runs until a name is accepted or the box is cancelled. Cancelling returns an empty string
    // and leaves accepted unset; success returns the same name that accepted receives. An empty
    // entry asks again with the previous proposal.
    QString proposal = first;
    for (;;) {
        auto run = GuardedRun<QInputDialog>::make(this);
        run->setWindowTitle(tr("Scene Manager"));
        run->setLabelText(tr("Scene Name"));
        run->setTextValue(proposal);
        QString entry;
        // The run is tested once more after exec() because the text is read from the dialog
        // itself; without a dialog the outcome counts as a cancel.
        if (run.exec() != QDialog::Accepted || !run)
            return QString();
        entry = run->textValue();
        if (entry.isEmpty()) {
            warningBoxWithTexts(this, tr("Enter scene name."));
            continue;
        }
        const QString cut = cutName(entry);
        // Set before the question, so answering No reopens the box with the shortened name instead
        // of the one that did not fit.
        proposal = cut;
        if (cut != entry
            && infoBox(this, tr("Scene name has been shortened to \"%1\"\nOK?").arg(cut),
                       MyButton::Yes | MyButton::Default, MyButton::No)
                   != MyButton::Yes)
            continue;
        accepted = cut;
        return cut;
    }
}

// A row with a scene is stored under its existing id and name; an empty row first needs a name and
// gets a new id. The row is not filled here: onSceneStored() does that when the document announces
// the store.
void SceneMemoryManager::pushBtnStore_clicked()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    if (!item)
        return;
    KXScnInfo record;
    if (const tagKXSCN* scene = sceneOf(item)) {
        // Copied before the question opens, so the record sent does not depend on what happens to
        // the row while the box waits.
        record.assign(*scene);
        if (confirmSceneStore() && !confirmed(this, tr("Scene will be overwritten.\nAre you sure?"), true))
            return;
    } else {
        // The number is taken before the name box opens and used for both the proposal and the
        // record. Row 7 proposes "Scene 07".
        const unsigned number = item->number();
        QString name;
        if (proposeName(QString::asprintf("Scene %02u", number), name).isEmpty())
            return;
        CoCreateGuid(&record.record()->id);
        record.record()->no = number;
        record.setName(name);
        record.record()->flags = 0;
    }
    KXStrInfo at(scenePath(record.record()->id));
    if (!setDocRecord(m_eventList.get(), &DocGuid::SceneStore, at.record(), record.record()))
        warningBoxWithTexts(this, tr("Store failed."));
}

// Sends the shown record at the scene's path and changes nothing in the window. The current scene
// and its name follow in onSceneRecalled(), so a refused recall leaves them as they were.
void SceneMemoryManager::pushBtnRecall_clicked()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    const tagKXSCN* scene = item ? sceneOf(item) : nullptr;
    if (!scene)
        return;
    KXScnInfo record(*scene);
    KXStrInfo at(scenePath(scene->id));
    if (!setDocRecord(m_eventList.get(), &DocGuid::SceneRecall, at.record(), record.record()))
        warningBoxWithTexts(this, tr("Recall failed."));
}

// Also reached from paste(), where an empty copy buffer over an existing scene means clearing it.
// The row is emptied later by onSceneDeleted().
void SceneMemoryManager::pushBtnClear_clicked()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    const tagKXSCN* scene = item ? sceneOf(item) : nullptr;
    if (!scene)
        return;
    // The id is copied out because the path and the log line are built after the question, when
    // the row's record may have been replaced.
    const GUID id = scene->id;
    if (!confirmed(this, tr("Scene will be deleted.\nAre you sure?"), false))
        return;
    KXScnInfo empty;
    KXStrInfo at(scenePath(id));
    // A refused removal is not reported: the row keeps what the document
    // last announced.
    if (!removeDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), empty.record()))
        qCInfo(lcScenes) << "the document kept scene" << guidToString(id);
}

// ---- rename and protect -------------------------------------------------------------------

void SceneMemoryManager::listViewScene_itemRenamed(QTreeWidgetItem* renamed, int column, const QString& text)
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    // Only the selected row's name column counts; an edit reported for another row or column is
    // dropped.
    if (column != editNameColumn || !item || item != renamed)
        return;
    const tagKXSCN* scene = sceneOf(item);
    if (!scene)
        return;
    KXScnInfo record(*writtenOrShown(item));
    // The editor has already put the new text into the row, so every refusal below has to put the
    // old label back. It is kept as a string of its own to stay available after the boxes.
    const QString stored = wideToString(scene->label);
    const auto restore = [item, stored] { item->setText(editNameColumn, stored); };
    // Checked here as well as by the list's editor, since flags or device state can change while
    // the editor is open.
    if ((scene->flags & (ReadOnlyFlag | ProtectFlag)) || m_deviceState == MonitorState) {
        restore();
        return;
    }
    if (text.isEmpty()) {
        warningBoxWithTexts(this, tr("Enter scene name."));
        restore();
        return;
    }
    const QString cut = cutName(text);
    if (cut != text
        && infoBox(this, tr("Scene name has been shortened to \"%1\"\nOK?").arg(cut), MyButton::Yes | MyButton::Default,
                   MyButton::No)
               != MyButton::Yes) {
        restore();
        return;
    }
    // On success the row text is left alone; onSceneChanged() sets it from the announced record,
    // which also replaces a typed text that was shortened.
    record.setName(cut);
    // A refused write keeps the stored name: the row shows what the document
    // holds, as after a refused clear or protect.
    if (!writeSceneField(*record.record()))
        restore();
}

void SceneMemoryManager::listViewScene_pressed(QTreeWidgetItem* pressed, int column)
{
    // A press on the row remembered in m_lastSelected only clears that mark and opens no editor.
    // The next press on the same row passes this test unless the mark has been set again.
    if (pressed && pressed == m_lastSelected) {
        m_lastSelected = nullptr;
        return;
    }
    auto* item = static_cast<ScnViewItem*>(pressed);
    const tagKXSCN* scene = item ? sceneOf(item) : nullptr;
    if (column != editProtectColumn || !scene || (scene->flags & ReadOnlyFlag) || m_deviceState == MonitorState
        || !hasRights(OperateRight | EditRight))
        return;
    // Index 1 is protected and 0 is not, the same reading slotCmbProtectSelChg() applies to the
    // choice.
    m_protectEditor->setCurrentIndex((scene->flags & ProtectFlag) ? 1 : 0);
    const QHeaderView* header = listViewScene->header();
    const QRect cell = listViewScene->visualItemRect(item);
    // Section positions ignore horizontal scrolling, so the scroll value is subtracted; the cell's
    // top is measured from the viewport below the header, so the header's height is added. With a
    // section at 200 scrolled by 50, a cell top of 40 and a header 24 high, the editor goes to
    // (152, 66) in the list, then is mapped to this window.
    const QPoint inList(header->sectionPosition(editProtectColumn) - listViewScene->horizontalScrollBar()->value() + 2,
                        cell.top() + header->height() + 2);
    m_protectEditor->move(listViewScene->mapTo(this, inList));
    m_protectEditor->resize(listViewScene->columnWidth(editProtectColumn), cell.height());
    m_protectEditor->adjustSize();
    m_protectEditor->show();
    m_protectEditor->raise();
    m_protectEditor->showPopup();
}

void SceneMemoryManager::slotCmbProtectSelChg(int index)
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    const tagKXSCN* scene = item ? sceneOf(item) : nullptr;
    // The selection may have changed since the editor opened, so the scene and its read-only flag
    // are looked up again.
    if (!scene || (scene->flags & ReadOnlyFlag))
        return;
    KXScnInfo record(*writtenOrShown(item));
    // The protect bit comes only from the choice, the fixed and keep-number bits are carried over,
    // and other bits are dropped. A fixed scene becomes ProtectFlag | FixedFlag with index 1 and
    // plain FixedFlag with index 0. The row has not been altered yet, so a refused write needs no
    // restoring.
    record.record()->flags = (index != 0 ? ProtectFlag : 0) | (record.record()->flags & (FixedFlag | KeepNumberFlag));
    writeSceneField(*record.record());
}

// ---- copy and paste -----------------------------------------------------------------------

void SceneMemoryManager::pushBtnCopy_clicked()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    if (!item)
        return;
    const tagKXSCN* scene = sceneOf(item);
    KXScnInfo empty;
    // An empty row can be copied too; it is sent under GUID_NULL.
    KXStrInfo at(scenePath(scene ? scene->id : GUID_NULL));
    if (!setDocRecord(m_eventList.get(), &DocGuid::SceneCopy, at.record(), empty.record())) {
        warningBoxWithTexts(this, tr("Internal Error ( 0008 )"));
        return;
    }
    // The models are read again after the copy, so the button rules work with the new content of
    // the buffer.
    readModels();
    applyButtonRules();
}

void SceneMemoryManager::pushBtnPaste_clicked()
{
    hideProtectEditor();
    paste(true);
}

// An occupied row keeps its id and is overwritten, while an empty row gets a new one. With confirm
// false the paste question is skipped, because pushBtnInsert_clicked() has asked before moving
// anything.
void SceneMemoryManager::paste(bool confirm)
{
    ScnViewItem* item = selectedRow();
    if (!item)
        return;
    // Comes first because the choices below depend on m_copyModel and m_currentModel.
    readModels();
    QString question = tr("Paste scene.\nAre you sure?");
    GUID target{};
    const tagKXSCN* scene = sceneOf(item);
    if (!scene) {
        CoCreateGuid(&target);
    } else {
        if (m_copyModel.isEmpty()) {
            if (scene->flags == FixedFlag || scene->flags == ReadOnlyFlag)
                infoBoxWithTexts(this, tr("In an empty copy buffer,\nI cannot paste fixed Scene."));
            else
                pushBtnClear_clicked();
            return;
        }
        question = tr("Scene will be overwritten.\nAre you sure?");
        target = scene->id;
    }
    KXStrInfo at(scenePath(target));
    // When the models differ no paste is sent, and the read at the end is all that happens.
    if (m_copyModel == m_currentModel) {
        if (confirm && confirmSceneStore() && !confirmed(this, question, true))
            return;
        KXScnInfo record;
        // Only the id and number are filled in. The rest of the scene is read back from the
        // document below.
        record.record()->id = target;
        record.record()->no = item->number();
        if (!setDocRecord(m_eventList.get(), &DocGuid::ScenePaste, at.record(), record.record())) {
            // Only a scene the paste itself began is taken away again: a
            // scene that was there before stays as it was.
            if (!scene && !removeDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), record.record()))
                qCInfo(lcScenes) << "no half-pasted scene to take away at" << wideToString(at.record()->str);
            warningBoxWithTexts(this, tr("Internal Error ( 0009 )"));
            return;
        }
    }
    // The row is set at once from what the document now holds, without waiting for an
    // announcement. If the read fails the row stays as it is.
    KXScnInfo pasted;
    if (getDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), pasted.record())) {
        setRowScene(item, *pasted.record());
        applyButtonRules();
    }
}

// ---- cut and insert -----------------------------------------------------------------------

bool SceneMemoryManager::moveScene(const tagKXSCN& scene, DWORD number)
{
    // The id stays, so the same scene is rewritten with another number. The walks in cut and
    // insert stop on false.
    KXScnInfo moved(scene);
    moved.record()->no = number;
    return writeScene(*moved.record());
}

// Rebuilds the rows, so callers must not use item pointers from before. Row number is selected
// again, which paste() relies on after an insert. The scroll position is set last because making
// an item current can scroll the list.
void SceneMemoryManager::reloadAt(unsigned number, int scroll)
{
    clearView();
    loadScenes(m_shownPath);
    if (ScnViewItem* item = row(number)) {
        listViewScene->setCurrentItem(item);
        item->setSelected(true);
    }
    listViewScene->verticalScrollBar()->setValue(scroll);
}

// Copies the row, removes its scene if it has one, then moves the scenes below up. Cutting an
// empty row asks nothing and just closes the gap.
void SceneMemoryManager::pushBtnCut_clicked()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    if (!item)
        return;
    const unsigned n = item->number();
    const tagKXSCN* scene = sceneOf(item);
    if (scene && !confirmed(this, tr("Scene will be deleted.\nAre you sure?"), false))
        return;
    pushBtnCopy_clicked();
    if (scene) {
        KXScnInfo empty;
        KXStrInfo at(scenePath(scene->id));
        if (!removeDocRecord(m_eventList.get(), &DocGuid::Scene, at.record(), empty.record()))
            return;
    }
    // The rows that are not held by a scene staying in place, from the cut
    // one on; every movable scene takes the one before it. With one staying
    // scene between two rows this is the move by two; with several it still
    // leaves every number free for the scene that takes it.
    QList<unsigned> open{n};
    // With rows up to 9, a cut at 5 and a staying scene at 7, open becomes 5, 6, 8, 9: scene 6
    // goes to 5, 8 to 6 and 9 to 8, while 7 keeps its number.
    for (unsigned number = n + 1; number < unsigned(m_rowByNumber.size()); ++number) {
        const tagKXSCN* below = sceneOf(row(number));
        if (!below || !staysInPlace(below->flags))
            open << number;
    }
    const int scroll = listViewScene->verticalScrollBar()->value();
    // Goes upwards so that each target was freed by the step before. An empty row is passed over,
    // and its gap moves up with the rest.
    for (int i = 1; i < open.size(); ++i) {
        const tagKXSCN* moving = sceneOf(row(open.at(i)));
        // A refused move ends the walk: the next scene would take a number
        // still held.
        if (moving && !moveScene(*moving, open.at(i - 1)))
            break;
    }
    // Also runs after a refused move, to show the numbers the document really holds.
    reloadAt(n, scroll);
    applyButtonRules();
}

void SceneMemoryManager::pushBtnInsert_clicked()
{
    hideProtectEditor();
    ScnViewItem* item = selectedRow();
    if (!item)
        return;
    // Asked before the first move, since the paste at the end asks nothing.
    if (m_copyModel == m_currentModel && confirmSceneStore()
        && !confirmed(this, tr("Paste scene.\nAre you sure?"), true))
        return;
    const unsigned n = item->number();
    QList<unsigned> open;
    for (unsigned number = n; number < unsigned(m_rowByNumber.size()); ++number) {
        const tagKXSCN* scene = sceneOf(row(number));
        if (!scene || !staysInPlace(scene->flags))
            open << number;
    }
    const int scroll = listViewScene->verticalScrollBar()->value();
    // Goes from the end because each scene takes the next open number, which must be free by then.
    // With open 5, 6, 8, 9 and row 9 empty, 8 goes to 9, 6 to 8 and 5 to 6, which frees 5 for the
    // paste.
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        const tagKXSCN* moving = sceneOf(row(open.at(i)));
        if (!moving)
            continue;
        // Pushed off the list: the insert ends before it moves anything.
        if (i + 1 >= int(open.size()))
            return;
        if (!moveScene(*moving, open.at(i + 1))) {
            // A refused move leaves a number taken: nothing is pasted over
            // the scene still there.
            reloadAt(n, scroll);
            applyButtonRules();
            return;
        }
    }
    // Must come before paste(), which takes its target from the selected row and has to find row n
    // as it is after the moves.
    reloadAt(n, scroll);
    paste(false);
    listViewScene->verticalScrollBar()->setValue(scroll);
    applyButtonRules();
}

// ---- the other windows --------------------------------------------------------------------

void SceneMemoryManager::pushButtonSceneLink_clicked()
{
    hideProtectEditor();
    emit sceneLinkManagerWanted();
}

void SceneMemoryManager::pushBtnRecallSafe_clicked()
{
    hideProtectEditor();
    auto run = GuardedRun<RecallSafeDlg>::make(this, nullptr, true, kDialogFrameFlags);
    run->setRecallSafeMode(m_recallSafeMode);
    // A dialog that cannot be initialized is not shown, and the remembered mode stays.
    if (!run->initialize(m_host.get(), m_shownPath, m_currentModel))
        return;
    // The result code is ignored: the mode is taken over whichever way the dialog was closed when
    // this is called.
    run.exec([this](RecallSafeDlg& dialog, int) { m_recallSafeMode = dialog.recallSafeMode(); });
}
