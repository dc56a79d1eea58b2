// The library window's edits of its per-device library lists: adding files,
// deleting and moving entries, the drags between the lists, copy and paste,
// renaming, and the question before unsent changes are lost. Nothing here
// reaches a device; every device whose list changed is marked "E".
//
// A box's or dialog's loop may delete the window (its owner closed): every
// step that asks checks the window still stands before it goes on.
#include "SPLibraryManagerDlg.h"

#include "AppPreference.h"
#include "DialogFlags.h"
#include "DropText.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "LibListManager.h"
#include "LibraryFileCheck.h"
#include "MyMessageBox.h"
#include "SPLibrarySelectDlg.h"
#include "SharedGuids.h"
#include "Windows1252.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QMap>
#include <QPointer>

#include <algorithm>

namespace {

// Compared with a list's size plus the number of entries to be added, in the Add button and in a
// drop of library rows. Paste and the device-to-device copy replace a whole list and do not count.
constexpr int maxLibraryEntries = 1000;
// A library entry's name fits 20 bytes of the devices' 8-bit text.
constexpr int maxTitleBytes = 20;
// A drop on a device counts as dragged library rows only when decodeDropText accepts it under this
// format.
const QString dragFormat = QStringLiteral("Tarnel/LibSetup");
// The refusal box also shows this kind as it stands, so a change here changes that message too.
const QString componentKind = QStringLiteral("SpkProc");
// The name has two spaces before "1 Way". It is handed to the component check character for
// character, so the spacing must stay.
const QString componentName = QStringLiteral("Speaker Processor  1 Way");

// Tests UTF-16 units: "Hall 1" passes, "Höhe" does not, and a character outside the basic plane
// fails through its surrogates. An empty text passes, so the rename tests for emptiness on its
// own.
bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
}

} // namespace

// ---- adding -------------------------------------------------------------------------------

void SPLibraryManagerDlg::pushButtonAdd_clicked()
{
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    // Taken from the selection before full devices are dropped below. With two devices selected
    // and one of them full, the file goes to one device, but the library view gets no rows.
    const bool single = rows.size() == 1;
    GuardedRun<SPLibrarySelectDlg> dialog(new SPLibrarySelectDlg(this, nullptr, false, kDialogFrameFlags));
    dialog->setProjectLibrary(m_projectLibrary);
    KXPrefInfo preference;
    if (!readAppPreference(m_services.get(), DocGuid::LibraryFolder, preference))
        return;
    // The stored folder is brought to forward slashes first, so the loop below has one kind of
    // trailing separator to remove.
    QString userFolder = QDir::fromNativeSeparators(wideToString(preference.record()->value.value.str));
    // "D:/Lib//" becomes "D:/Lib". The size test keeps a lone "/" from being cut down to an empty
    // path.
    while (userFolder.size() > 1 && userFolder.endsWith(QLatin1Char('/')))
        userFolder.chop(1);
    dialog->setUserLibrary(userFolder);
    // Filled by the callback while the dialog is still there to be asked; what follows works on
    // this copy alone.
    QStringList files;
    const QPointer<SPLibraryManagerDlg> alive(this);
    // The dialog's answer is its list: Cancel gives none.
    dialog.exec([&files](SPLibrarySelectDlg& ran, int) { files = ran.selectedFiles(); },
                dialogRunner());
    if (!alive)
        return;
    QList<QTreeWidgetItem*> kept;
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        const CLibListManager* list = libraryList(row->text(DevKey));
        if (!list)
            continue;
        // The whole choice is accepted or refused for a device: with 990 entries, 10 files pass
        // (1000) and 11 do not (1001). Files the device already holds, or that fail their check
        // later, are counted as well. Other selected devices still get the files.
        if (list->size() + files.size() > maxLibraryEntries) {
            warnLibraryLimit(row, int(list->size()));
            if (!alive)
                return;
            continue;
        }
        kept.append(row);
    }
    if (!kept.isEmpty())
        appendLibraryList(kept, files, single);
}

// Tells how much room is left, not how much was asked for: with 990 entries the text names the
// maximum 1000 and 10 files that can still be added.
void SPLibraryManagerDlg::warnLibraryLimit(const QTreeWidgetItem* row, int entries)
{
    warningBoxWithTexts(this, tr("%1 %2\nMaximum number of Speaker Processor Library files(%3) exceeded.\nThe "
                                 "number of Speaker Processor Library files that can be added is %4.")
                                  .arg(row->text(DevLabel), row->text(DevAddress))
                                  .arg(maxLibraryEntries)
                                  .arg(maxLibraryEntries - entries));
}

// Goes from the cheap tests to the one that looks into the file, and stops at the first failure so
// that one box appears per file. After a box it touches no member, because the box's loop may have
// deleted the window; the caller has to test that before going on.
bool SPLibraryManagerDlg::checkLibraryFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        infoBoxWithTexts(this, tr("Not found : ") + path);
        return false;
    }
    // Only the part after the last dot counts, in any case: "Hall.v2.CE2" gives ".ce2" and passes.
    // A name without a dot gives just "." and is refused.
    const QString extension = QLatin1Char('.') + file.suffix().toLower();
    if (extension != QLatin1String(".ce2") && extension != QLatin1String(".cep")) {
        warningBoxWithTexts(this, tr("Unsupported file format : ") + file.fileName());
        return false;
    }
    LibraryFileCheck check;
    if (!check.checkLibraryComponent(path, componentKind, componentName)) {
        warningBoxWithTexts(this, tr("File doesn't match component.")
                                      + tr("\n%1 is not a %2 library file.").arg(file.fileName(), componentKind));
        return false;
    }
    return true;
}

int SPLibraryManagerDlg::appendLibraryList(const QList<QTreeWidgetItem*>& rows, const QStringList& files,
                                           const bool& show)
{
    quint16 maker = 0;
    quint16 series = 0;
    // A box index of 2 gives category 1, while 1, 0 and -1 (no current item) all give 0. With
    // several devices the boxes are not consulted and new entries get category 0 for both.
    if (rows.size() == 1) {
        maker = quint16(std::max(0, comboBox1->currentIndex() - 1));
        series = quint16(std::max(0, comboBox2->currentIndex() - 1));
    }
    const QPointer<SPLibraryManagerDlg> alive(this);
    // In an empty view the index is -1 and Qt returns null, which addLibraryRow takes as "at the
    // end".
    QTreeWidgetItem* after = listViewLibList->topLevelItem(listViewLibList->topLevelItemCount() - 1);
    for (const QString& file : files) {
        const bool passed = checkLibraryFile(file);
        if (!alive)
            return int(files.size());
        if (!passed)
            continue;
        QString position, title, path, makerName, seriesName;
        // The title is passed empty on purpose: a file the device already holds then keeps its
        // name and raises no overwrite question, and a new entry keeps the name its constructor
        // gave it.
        const bool differ =
            addLibraryToDevices(rows, file, QString(), maker, series, position, title, path, makerName, seriesName);
        if (!alive)
            return int(files.size());
        if (!show)
            continue;
        // A file already shown has its row updated instead of getting a second one, so the row map
        // keeps one row per path.
        QTreeWidgetItem* item = m_libraryRows.value(path);
        if (!item)
            item = addLibraryRow(after, title, path, QColor(255, 0, 0));
        item->setText(0, title);
        item->setText(1, path);
        // The rename by double click reads this column: "1" means the devices hold different
        // titles, and no name is proposed then.
        item->setText(2, differ ? QStringLiteral("1") : QStringLiteral("0"));
        after = item;
    }
    return int(files.size());
}

bool SPLibraryManagerDlg::addLibraryToDevices(const QList<QTreeWidgetItem*>& rows, const QString& path,
                                              const QString& title, quint16 maker, quint16 series, QString& position,
                                              QString& titleText, QString& pathText, QString& makerName,
                                              QString& seriesName)
{
    bool differ = false;
    const QPointer<SPLibraryManagerDlg> alive(this);
    // The out texts start from the first device that has a list and are then adjusted by the
    // others. If one device holds the file as third entry "A" and the next as fifth entry "B",
    // position goes from "3" to "---", the title becomes "diff title" and the result is true.
    for (QTreeWidgetItem* row : rows) {
        CLibListManager* list = libraryList(row->text(DevKey));
        if (!list)
            continue;
        int i = list->indexOfItemPath(path);
        if (i < 0) {
            auto* entry = new CLibListConrol(path);
            entry->setCategory(0, maker);
            entry->setCategory(1, series);
            if (!title.isEmpty())
                entry->name = title;
            // The list is handed the raw pointer and nothing here deletes it. The new entry goes
            // to the end, so its index is the new size less one.
            list->append(entry);
            i = int(list->size()) - 1;
        } else if (!title.isEmpty()) {
            // Reached only when the caller gave a title. The default answer is No, which leaves
            // the old name; Yes changes the name alone, while the entry's place and categories
            // stay.
            const QString question = row->text(DevLabel)
                                     + tr("\n%1:%2\nFile already exists.").arg(list->itemName(i), list->itemPath(i))
                                     + tr("\nOverwrite?");
            const int answer = questionBox(this, question, MyButton::Yes, MyButton::No | MyButton::Default);
            if (!alive)
                return differ;
            if (answer == MyButton::Yes)
                list->at(i)->name = title;
        }
        const QString number = QString::number(i + 1);
        // An empty pathText marks the first device, so callers must pass fresh, empty strings for
        // every file. Reused strings would make the first device look like a further one and be
        // compared with the previous file.
        if (pathText.isEmpty()) {
            position = number;
            titleText = list->itemName(i);
            pathText = list->itemPath(i);
            makerName = list->itemCategoryName(i, 0);
            seriesName = list->itemCategoryName(i, 1);
        } else {
            makerName.clear();
            seriesName.clear();
            // Only a differing title sets the result. Differing positions change the position text
            // below and nothing else.
            if (titleText != list->itemName(i)) {
                titleText = QStringLiteral("diff title");
                differ = true;
            }
            if (position != number)
                position = QStringLiteral("---");
        }
        row->setText(DevEdit, QStringLiteral("E"));
    }
    return differ;
}

// ---- deleting and moving ------------------------------------------------------------------

bool SPLibraryManagerDlg::selectedDevicesAndEntries(QList<QTreeWidgetItem*>& devices,
                                                    QList<QTreeWidgetItem*>& entries) const
{
    selectedItems(devices, listViewDevList);
    selectedItems(entries, listViewLibList);
    return !devices.isEmpty() && !entries.isEmpty();
}

// Entries are matched by path, not by position, because the selected devices may hold the same
// file at different places.
void SPLibraryManagerDlg::pushButtonDelete_clicked()
{
    QList<QTreeWidgetItem*> devices;
    QList<QTreeWidgetItem*> entries;
    if (!selectedDevicesAndEntries(devices, entries))
        return;
    const QPointer<SPLibraryManagerDlg> alive(this);
    const int answer = questionBox(this, tr("Are you sure you want to delete this?"), MyButton::Ok,
                                   MyButton::Cancel | MyButton::Default);
    if (!alive || answer != MyButton::Ok)
        return;
    QStringList paths;
    for (const QTreeWidgetItem* entry : std::as_const(entries))
        paths << entry->text(1);
    for (QTreeWidgetItem* device : std::as_const(devices)) {
        CLibListManager* list = libraryList(device->text(DevKey));
        if (!list)
            continue;
        // The index is looked up again for every path, since each removal shifts what follows: of
        // entries 2 and 5, the second stands at 4 once the first is gone.
        for (const QString& path : std::as_const(paths))
            list->removeItemAt(list->indexOfItemPath(path));
        device->setText(DevEdit, QStringLiteral("E"));
    }
    // The filter indexes are stored before the selection handler rebuilds the view; a box without
    // a current item gives -1, stored as 0.
    m_cat1 = std::max(0, comboBox1->currentIndex());
    m_cat2 = std::max(0, comboBox2->currentIndex());
    listViewDevList_selectionChanged();
}

void SPLibraryManagerDlg::pushButtonMoveUp_clicked()
{
    moveSelectedEntries(true);
}

void SPLibraryManagerDlg::pushButtonMoveDown_clicked()
{
    moveSelectedEntries(false);
}

void SPLibraryManagerDlg::moveSelectedEntries(bool up)
{
    QList<QTreeWidgetItem*> devices;
    QList<QTreeWidgetItem*> entries;
    if (!selectedDevicesAndEntries(devices, entries))
        return;
    bool moved = false;
    for (QTreeWidgetItem* device : std::as_const(devices)) {
        CLibListManager* list = libraryList(device->text(DevKey));
        if (!list)
            continue;
        // Each device gets its own indexes, since its order may differ from the view's; paths it
        // lacks are left out. Sorting is needed because the selection comes in view order, which
        // need not be this list's order.
        QList<int> indexes;
        for (const QTreeWidgetItem* entry : std::as_const(entries)) {
            const int i = list->indexOfItemPath(entry->text(1));
            if (i >= 0)
                indexes.append(i);
        }
        std::sort(indexes.begin(), indexes.end());
        // The whole selection moves or nothing does: the first entry that
        // cannot move stops the rest.
        if (up) {
            // Going up, the lowest index must move first: for 2 and 3, entry 2 goes to 1, then 3
            // goes to 2. The other way round, the entry moved from 3 to 2 would be picked up again
            // by index 2.
            for (int i : std::as_const(indexes)) {
                if (!list->moveItemUp(i))
                    break;
                moved = true;
            }
        } else {
            // Going down, the highest index moves first for the same reason: for 2 and 3, entry 3
            // goes to 4, then 2 goes to 3.
            for (auto i = indexes.crbegin(); i != indexes.crend(); ++i) {
                if (!list->moveItemDown(*i))
                    break;
                moved = true;
            }
        }
        if (up || !indexes.isEmpty())
            device->setText(DevEdit, QStringLiteral("E"));
    }
    // When nothing moved the view is not rebuilt, so its rows, selection and scroll position stay
    // as they are.
    if (moved)
        RePaintMoveItems(entries);
}

// Reads the paths out of the rows before the rebuild, as the row pointers are dangling afterwards.
// Callers must not use the rows they passed once this returns.
void SPLibraryManagerDlg::RePaintMoveItems(const QList<QTreeWidgetItem*>& rows)
{
    QStringList selected;
    for (const QTreeWidgetItem* row : rows)
        selected << row->text(1);
    const QTreeWidgetItem* current = listViewLibList->currentItem();
    showLibraryRows(selected, current ? current->text(1) : QString());
}

void SPLibraryManagerDlg::showLibraryRows(const QStringList& selected, const QString& current)
{
    m_cat1 = std::max(0, comboBox1->currentIndex());
    m_cat2 = std::max(0, comboBox2->currentIndex());
    // The rebuild deletes the rows: only their paths were kept.
    listViewDevList_selectionChanged();
    // A path without a row after the rebuild is skipped, so the new selection can be smaller than
    // the old one.
    for (const QString& path : selected) {
        if (QTreeWidgetItem* row = m_libraryRows.value(path))
            row->setSelected(true);
    }
    if (QTreeWidgetItem* row = m_libraryRows.value(current)) {
        // NoUpdate moves the current row only. Without it Qt would change the selection along with
        // it and undo the rows selected just above.
        listViewLibList->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        listViewLibList->scrollToItem(row);
    }
}

// ---- drags --------------------------------------------------------------------------------

void SPLibraryManagerDlg::listViewLibList_Drag(QDropEvent* e)
{
    QTreeWidgetItem* target = listViewDevList->itemAt(e->position().toPoint());
    // A drop beside the rows has no target, and a selected device is refused because the dragged
    // entries belong to the selection itself.
    if (!target || target->isSelected())
        return;
    QString text;
    // The decoded text serves only as the test that the drag is the right one; the entries are
    // taken from the library list's selection.
    if (!decodeDropText(dragFormat, e, text))
        return;
    QList<QTreeWidgetItem*> entries;
    selectedItems(entries, listViewLibList);
    const CLibListManager* list = libraryList(target->text(DevKey));
    if (entries.isEmpty() || !list)
        return;
    // Entries the target already holds count too: 998 plus 3 dropped rows is 1001 and is refused,
    // even if one of them is there already.
    if (list->size() + entries.size() > maxLibraryEntries) {
        warnLibraryLimit(target, int(list->size()));
        return;
    }
    // The rows' texts, since a question's loop may rebuild the view.
    QList<QPair<QString, QString>> dropped;
    for (const QTreeWidgetItem* entry : std::as_const(entries))
        dropped.append({entry->text(1), entry->text(0)});
    const QPointer<SPLibraryManagerDlg> alive(this);
    // The title goes along, so a file the target already holds raises the overwrite question, once
    // per such file. New entries get category 0 for both.
    for (const auto& [path, title] : std::as_const(dropped)) {
        QString position, titleText, pathText, makerName, seriesName;
        addLibraryToDevices({target}, path, title, 0, 0, position, titleText, pathText, makerName, seriesName);
        if (!alive)
            return;
    }
}

void SPLibraryManagerDlg::listViewDevList_Drag(QDropEvent* e)
{
    QTreeWidgetItem* target = listViewDevList->itemAt(e->position().toPoint());
    if (!target || target->isSelected())
        return;
    QList<QTreeWidgetItem*> sources;
    selectedItems(sources, listViewDevList);
    if (sources.size() != 1) {
        warningBoxWithTexts(this, tr("Cannot copy data from multiple devices."));
        return;
    }
    // The key is kept across the question and the source's list looked up afterwards, so the copy
    // takes the list as it stands once the user has answered.
    const QString sourceKey = sources.first()->text(DevKey);
    const QPointer<SPLibraryManagerDlg> alive(this);
    const int answer =
        questionBox(this, tr("Copy library list.  Are you sure?"), MyButton::Ok, MyButton::Cancel | MyButton::Default);
    if (!alive || answer != MyButton::Ok)
        return;
    CLibListManager* list = libraryList(target->text(DevKey));
    const CLibListManager* source = libraryList(sourceKey);
    if (!list)
        return;
    list->clearAll();
    if (!source)
        return;
    // Each path once, with the title of its first entry.
    QStringList paths;
    // Entries A "x", B "y", A "z" are copied as A "x" and B "y". As the target has just been
    // emptied and no path repeats, addLibraryToDevices finds none of them there and asks no
    // overwrite question.
    QMap<QString, QString> titles;
    for (int i = 0; i < source->size(); ++i) {
        const QString path = source->itemPath(i);
        if (titles.contains(path))
            continue;
        paths << path;
        titles.insert(path, source->itemName(i));
    }
    for (const QString& path : std::as_const(paths)) {
        QString position, titleText, pathText, makerName, seriesName;
        addLibraryToDevices({target}, path, titles.value(path), 0, 0, position, titleText, pathText, makerName,
                            seriesName);
        if (!alive)
            return;
    }
}

// ---- copy, paste and rename ---------------------------------------------------------------

void SPLibraryManagerDlg::pushButtonCopy_clicked()
{
    m_copyBuffer = std::make_unique<CLibListManager>();
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.size() != 1)
        return;
    const CLibListManager* list = libraryList(rows.first()->text(DevKey));
    if (!list)
        return;
    // Entries keep their file and name; the buffer's categories are fresh.
    for (int i = 0; i < list->size(); ++i) {
        // The buffer gets entries of its own, so later edits of the source leave it alone. A paste
        // onto the source device depends on this, since it clears that device's list first.
        auto* entry = new CLibListConrol(list->itemPath(i));
        entry->name = list->itemName(i);
        m_copyBuffer->append(entry);
    }
    pushButtonPaste->setEnabled(true);
}

void SPLibraryManagerDlg::pushButtonPaste_clicked()
{
    // Without a buffer the lists stay as they are. A buffer with no entries is still pasted and
    // leaves the selected devices' lists empty.
    if (!m_copyBuffer)
        return;
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    if (rows.isEmpty())
        return;
    // All lists are emptied before the first entry is added. The mark is set here too, because
    // with an empty buffer the loop below never reaches addLibraryToDevices, which would otherwise
    // set it.
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        if (CLibListManager* list = libraryList(row->text(DevKey))) {
            list->clearAll();
            row->setText(DevEdit, QStringLiteral("E"));
        }
    }
    // View and map are cleared together: clearing the view deletes the rows, and the map would go
    // on pointing at them.
    listViewLibList->clear();
    m_libraryRows.clear();
    const QPointer<SPLibraryManagerDlg> alive(this);
    QTreeWidgetItem* after = nullptr;
    // A question's loop could change the buffer: the paste works on a copy.
    QList<QPair<QString, QString>> entries;
    QList<QPair<quint16, quint16>> categories;
    for (int i = 0; i < m_copyBuffer->size(); ++i) {
        entries.append({m_copyBuffer->itemPath(i), m_copyBuffer->itemName(i)});
        categories.append({m_copyBuffer->itemCategoryIndex(i, 0), m_copyBuffer->itemCategoryIndex(i, 1)});
    }
    for (int i = 0; i < entries.size(); ++i) {
        QString position, title, path, makerName, seriesName;
        // Though the lists start empty, a path that stands twice in the buffer meets its own first
        // entry and brings the overwrite question, hence the test after the call.
        addLibraryToDevices(rows, entries[i].first, entries[i].second, categories[i].first, categories[i].second,
                            position, title, path, makerName, seriesName);
        if (!alive)
            return;
        // With several devices the library view stays empty after the paste; only a single
        // device's entries are shown.
        if (rows.size() == 1)
            after = addLibraryRow(after, title, path, entryColor(rows.first(), path));
    }
    // A pasted list is no longer the one received from the device, so the "*" of a download is
    // taken away.
    for (QTreeWidgetItem* row : std::as_const(rows))
        row->setText(DevFromDevice, QString());
}

void SPLibraryManagerDlg::listViewLibList_doubleClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Copied at once, because item may be deleted while the name dialog runs; after the dialog the
    // entry is known by this path alone.
    const QString path = item->text(1);
    // The names differ between the selected devices: none is proposed.
    QString proposed = item->text(2) == QLatin1String("1") ? QString() : item->text(0);
    const QPointer<SPLibraryManagerDlg> alive(this);
    QString name;
    for (;;) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(this, tr("Library Name"), tr("Library Name"), QLineEdit::Normal, proposed, &ok);
        if (!alive || !ok)
            return;
        // Windows-1252 uses one byte per character, so the cut at 20 bytes cannot split one.
        // Decoding the cut bytes again gives the name as the device's text can hold it, to compare
        // with what was typed.
        const QByteArray bytes = encodeWindows1252(answer).left(maxTitleBytes);
        name = decodeWindows1252(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
        if (name.isEmpty()) {
            infoBox(this, tr("Enter title."), MyButton::Ok);
            if (!alive)
                return;
            continue;
        }
        // A 25-letter ASCII answer is cut to its first 20 letters and confirmed here. Yes goes on
        // with the short name; any other answer opens the dialog again with the short name
        // proposed.
        if (name != answer) {
            const int taken =
                infoBox(this, tr("Library title has been shortened to %1\nOK?").arg(name), MyButton::Yes, MyButton::No);
            if (!alive)
                return;
            if (taken != MyButton::Yes) {
                proposed = name;
                continue;
            }
        }
        // "Höhe" fits Windows-1252 and comes back unchanged, so the comparison above lets it
        // through; this test is what refuses it.
        if (!isAscii(answer)) {
            infoBox(this, tr("Please use only ASCII characters for library name."), MyButton::Ok);
            if (!alive)
                return;
            proposed = name;
            continue;
        }
        break;
    }
    // The selection is read after the last question, so no row pointer is held while a dialog
    // runs. Selected devices that lack the path are neither renamed nor marked.
    QList<QTreeWidgetItem*> rows;
    selectedItems(rows, listViewDevList);
    for (QTreeWidgetItem* row : std::as_const(rows)) {
        CLibListManager* list = libraryList(row->text(DevKey));
        const int i = list ? list->indexOfItemPath(path) : -1;
        if (i < 0)
            continue;
        list->at(i)->name = name;
        row->setText(DevEdit, QStringLiteral("E"));
    }
    // The row is found again: the questions' loops may have rebuilt the view.
    if (QTreeWidgetItem* row = m_libraryRows.value(path))
        row->setText(0, name);
}

// ---- closing ------------------------------------------------------------------------------

bool SPLibraryManagerDlg::mayLoseChanges()
{
    // The "Edit" marks in the device rows are the only record of unsent changes, so an edit that
    // sets no mark would be lost without a question.
    QList<QTreeWidgetItem*> changed;
    QList<QTreeWidgetItem*> unchanged;
    getRevisedDevList(changed, unchanged, listViewDevList->topLevelItem(0));
    if (changed.isEmpty())
        return true;
    const QPointer<SPLibraryManagerDlg> alive(this);
    const int answer = questionBox(this,
                                   tr("Speaker Proccesor Library has been modified.\nAre you sure you want to close "
                                      "this window? \nChanges you have made will be lost."),
                                   MyButton::Ok, MyButton::Cancel | MyButton::Default);
    // The pointer is tested first: if the window was deleted during the question the result is
    // false, so a caller that stops on false does not go on with a window that is gone.
    return alive && answer == MyButton::Ok;
}
