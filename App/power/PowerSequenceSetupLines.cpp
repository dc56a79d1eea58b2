// The lines of the power-on sequence dialog and the editing of their
// entries: the sequence list, adding, removing and moving devices, delays,
// drag and drop, the popup menu and closing.
#include "PowerSequenceSetupDlg.h"

#include "CustomListViewItem.h"
#include "DropText.h"
#include "GuidPath.h"
#include "NaturalOrder.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>

namespace {

// The add button tries the numbers 1 to 100, both included.
constexpr unsigned maxLineCount = 100;
const QColor groupColor(0, 255, 255);

// Indexed by the power state 0, 1 or 2, in step with powerOnPictures. setPowerPictures checks its
// index against the size of this table alone, so the two must keep the same length and order.
const char* const standbyPictures[] = {
    "image/Button_PowerSwitch_Standby_On.png",
    "image/Button_PowerSwitch_Standby_Off.png",
    "image/Button_PowerSwitch_Standby_Off.png",
};
const char* const powerOnPictures[] = {
    "image/Button_PowerSwitch_PowerOn_Off.png",
    "image/Button_PowerSwitch_PowerOn_Preparing.png",
    "image/Button_PowerSwitch_PowerOn_On.png",
};

QString lineTextOf(unsigned line)
{
    return QString::asprintf("Line %03u", line);
}

// A path whose second part is the null GUID text stands for the device itself, and another second
// part names something inside it. insertSeqItem relies on this to build the path of the owning
// device.
bool isAmplifierPath(const QString& path)
{
    return pathPart(path, 1) != QLatin1String(kxNullGuidText);
}

} // namespace

// ---- lines --------------------------------------------------------------------------------

PowerLine* PowerSequenceSetupDlg::powerLine(unsigned line) const
{
    const auto it = lineMap.find(line);
    return it == lineMap.end() ? nullptr : it->second.get();
}

QString PowerSequenceSetupDlg::lineText(unsigned line) const
{
    return lineTextOf(line);
}

bool PowerSequenceSetupDlg::lineNumberAt(int index, unsigned& line) const
{
    if (index < 0 || index >= int(lineMap.size()))
        return false;
    line = std::next(lineMap.begin(), index)->first;
    return line != 0;
}

bool PowerSequenceSetupDlg::comboIndexOf(unsigned line, int& index) const
{
    if (line == 0)
        return false;
    index = int(std::distance(lineMap.begin(), lineMap.lower_bound(line)));
    return true;
}

bool PowerSequenceSetupDlg::shownLine(unsigned& line) const
{
    return lineNumberAt(comboBoxLine->currentIndex(), line);
}

// The result is the number of combo entries, not the size of the list; a position without a valid
// line number is left out of the list but still counted.
int PowerSequenceSetupDlg::lineNumbers(QStringList& list) const
{
    list.clear();
    for (int i = 0; i < comboBoxLine->count(); ++i) {
        unsigned line = 0;
        if (lineNumberAt(i, line))
            list << QString::number(line);
    }
    return comboBoxLine->count();
}

// Adds the line to the combo, the map and the move menu together. The index must be the line's
// rank by number, or lineNumberAt would return another line for that combo position.
void PowerSequenceSetupDlg::insertLine(unsigned line, int index)
{
    if (line == 0)
        return;
    const QString text = lineTextOf(line);
    comboBoxLine->insertItem(index, text);
    // This assignment would throw away the entries of a line already stored under the number, so
    // createLines and the add button look for the number in the map first.
    lineMap[line] = std::make_unique<PowerLine>();
    QAction* entry = new QAction(text, popupMenuMove);
    // The number travels with the menu entry, because deleteLine and showPopupMenu recognise their
    // entry by this value and not by its position or text.
    entry->setData(line);
    entry->setCheckable(true);
    const QList<QAction*> entries = popupMenuMove->actions();
    // A null position appends, which is the case for a line numbered above the others.
    popupMenuMove->insertAction(index < entries.size() ? entries.at(index) : nullptr, entry);
}

void PowerSequenceSetupDlg::createLines(const QStringList& lineNumbers)
{
    if (lineNumbers.isEmpty())
        insertLine(1, 0);
    for (const QString& number : lineNumbers) {
        const unsigned line = number.toUInt();
        if (line == 0 || lineMap.count(line) != 0)
            continue;
        // At its sorted place, so that the combo stays in line-number order
        // whatever order the list comes in.
        int index = 0;
        comboIndexOf(line, index);
        insertLine(line, index);
    }
    unsigned first = 0;
    if (lineNumberAt(0, first)) {
        comboBoxLine->setCurrentIndex(0);
        showLine(first);
    }
    updateButtons();
}

void PowerSequenceSetupDlg::pushButtonAddLine_clicked()
{
    unsigned line = 1;
    while (line <= maxLineCount && lineMap.count(line) != 0)
        ++line;
    if (line > maxLineCount) {
        updateButtons();
        return;
    }
    insertLine(line, int(line) - 1);
    comboBoxLine->setCurrentIndex(int(line) - 1);
    // Selecting an index from code does not emit the combo's activated signal, so the list has to
    // be filled explicitly.
    showLine(line);
    updateButtons();
}

void PowerSequenceSetupDlg::pushButtonDelLine_clicked()
{
    unsigned line = 0;
    if (!shownLine(line))
        return;
    deleteLine(line, comboBoxLine->currentIndex());
    updateButtons();
}

// The entries are taken out through removeFromCurrentLine, which works on the line shown in the
// combo, so the line passed in has to be that one. An empty line goes without a question; a
// refused question leaves the line and its entries as they were.
void PowerSequenceSetupDlg::deleteLine(unsigned line, int index)
{
    if (line == 0)
        return;
    if (PowerLine* doomed = powerLine(line)) {
        if (!removeFromCurrentLine(doomed->order()))
            return;
    }
    // The map and the combo must both have lost the line before shownLine is used below, since it
    // turns the combo position into a number by rank.
    lineMap.erase(line);
    comboBoxLine->removeItem(index);
    // actions() returns a separate list, so an entry can be deleted inside the loop; its
    // destructor takes it out of the menu.
    for (QAction* entry : popupMenuMove->actions()) {
        if (entry->data().toUInt() == line)
            delete entry;
    }
    unsigned current = 0;
    if (shownLine(current)) {
        comboBoxLine->setCurrentIndex(comboBoxLine->currentIndex());
        showLine(current);
    }
}

void PowerSequenceSetupDlg::comboBoxLine_activated(int index)
{
    unsigned line = 0;
    if (lineNumberAt(index, line))
        showLine(line);
}

// Searches the lines in ascending number and stops at the first that holds the path. When none
// does, the caller's line variable is left unchanged.
bool PowerSequenceSetupDlg::lineOfDevice(const QString& path, unsigned& line) const
{
    for (const auto& [number, entries] : lineMap) {
        if (entries && entries->contains(path)) {
            line = number;
            return true;
        }
    }
    return false;
}

// Paths that are in no line are missing from the result, so an empty map tells the callers that
// nothing would be moved and no question is needed.
QMap<QString, unsigned> PowerSequenceSetupDlg::linesOf(const QStringList& paths) const
{
    QMap<QString, unsigned> lines;
    for (const QString& path : paths) {
        unsigned line = 0;
        if (lineOfDevice(path, line))
            lines.insert(path, line);
    }
    return lines;
}

bool PowerSequenceSetupDlg::isInAnyLine(const QString& path) const
{
    unsigned line = 0;
    return lineOfDevice(path, line);
}

bool PowerSequenceSetupDlg::lineContains(unsigned line, const QString& path) const
{
    const PowerLine* entries = powerLine(line);
    return entries && entries->contains(path);
}

// Sorts by a text key that starts with the delay, followed by the device id and the name. The
// callers hand the result to setOrder, and showLine then displays the entries in that order.
QStringList PowerSequenceSetupDlg::sortedLinePaths(unsigned line) const
{
    const PowerLine* entries = powerLine(line);
    if (!entries)
        return {};
    QList<QPair<QString, QString>> keyed;
    for (const QString& path : entries->order()) {
        unsigned delay = 0;
        entries->delay(path, delay);
        // A device with id 3 named Hall and a delay of 500 gets "500/3:0:Hall". A child item
        // without an id borrows its parent's, giving "500/3:" and its own name, which groups it
        // with its device. An entry missing from the device list keeps just "500/".
        QString key = QString::number(delay) + QLatin1Char('/');
        if (const QTreeWidgetItem* item = findItem(listViewDevice, path)) {
            if (!item->text(DevId).isEmpty())
                key += item->text(DevId) + QStringLiteral(":0:") + item->text(DevName);
            else if (item->parent())
                key += item->parent()->text(DevId) + QLatin1Char(':') + item->text(DevName);
        }
        keyed.append({key, path});
    }
    // Plain text comparison would put a delay of 1000 before 500. The stable sort leaves entries
    // with equal keys in their present order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return naturalCompare(a.first, b.first) < 0; });
    QStringList paths;
    for (const auto& entry : std::as_const(keyed))
        paths << entry.second;
    return paths;
}

// ---- the sequence list --------------------------------------------------------------------

void PowerSequenceSetupDlg::showLine(unsigned line)
{
    listViewSeq->clear();
    const PowerLine* entries = powerLine(line);
    if (!entries)
        return;
    QTreeWidgetItem* previous = nullptr;
    for (const QString& path : entries->order()) {
        unsigned delay = 0;
        if (!entries->delay(path, delay))
            continue;
        if (QTreeWidgetItem* item = insertSeqItem(path, delay, previous))
            previous = item;
    }
    // Runs of equal delays alternate between the normal background and cyan.
    unsigned previousDelay = 0;
    // Without this flag a first entry with a delay of 500 would count as a rise from 0 and the
    // list would start in cyan.
    bool first = true;
    bool painting = false;
    for (const QString& path : entries->order()) {
        unsigned delay = 0;
        if (!entries->delay(path, delay))
            continue;
        if (!painting) {
            if (delay > previousDelay && !first) {
                setSeqItemColor(path, groupColor);
                painting = true;
            }
        } else if (delay > previousDelay) {
            painting = false;
        } else {
            setSeqItemColor(path, groupColor);
        }
        previousDelay = delay;
        first = false;
    }
}

QTreeWidgetItem* PowerSequenceSetupDlg::insertSeqItem(const QString& path, unsigned delay, QTreeWidgetItem* after)
{
    QString name;
    QString id;
    QIcon icon;
    if (!deviceItemLook(path, name, id, icon))
        return nullptr;
    // An amplifier row shows its own name and icon but the id of its device. The second look-up
    // overwrites the id, while the device's name and icon are discarded.
    if (isAmplifierPath(path)) {
        QString deviceName;
        QIcon deviceIcon;
        if (!deviceItemLook(appendPath(firstPathPart(path), QLatin1String(kxNullGuidText)), deviceName, id, deviceIcon))
            return nullptr;
    }
    auto* item = new CCustomListViewItem(listViewSeq, after);
    item->setIcon(SeqName, icon);
    item->setText(SeqName, name);
    item->setText(SeqId, id);
    item->setText(SeqDelay, QString::number(delay));
    item->setText(SeqPath, path);
    item->setExpanded(true);
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    // Power pictures appear just for the connection states 2 and 3. setPowerPictures finds the row
    // again by its path, so this must follow the creation of the item and the setting of its path.
    int state = 0;
    if (connectionState(path, state) && (state == 2 || state == 3)) {
        int power = 0;
        powerState(path, power);
        setPowerPictures(path, power);
    }
    return item;
}

void PowerSequenceSetupDlg::setSeqDelay(const QString& path, unsigned delay)
{
    if (QTreeWidgetItem* item = findItem(listViewSeq, path))
        item->setText(SeqDelay, QString::number(delay));
}

void PowerSequenceSetupDlg::removeSeqItem(const QString& path)
{
    // Deleting the item also takes it out of the tree, and a path that is not found deletes null,
    // which does nothing.
    delete findItem(listViewSeq, path);
}

void PowerSequenceSetupDlg::setSeqItemColor(const QString& path, const QColor& color)
{
    // The cast holds because insertSeqItem creates the rows of this list as CCustomListViewItem.
    // Rows of another class must not be added to it.
    auto* item = static_cast<CCustomListViewItem*>(findItem(listViewSeq, path));
    if (!item)
        return;
    for (int column = 0; column < SeqColumnCount; ++column)
        item->setColumnBackground(column, color);
}

// A state outside 0 to 2, or a path that is not in the shown line, leaves the pictures as they
// are. Callers can therefore pass devices of other lines.
void PowerSequenceSetupDlg::setPowerPictures(const QString& path, int state)
{
    QTreeWidgetItem* item = findItem(listViewSeq, path);
    if (!item || state < 0 || state >= int(std::size(standbyPictures)))
        return;
    item->setIcon(SeqStandby, QIcon(cachedPixmap(QLatin1String(standbyPictures[state]))));
    item->setIcon(SeqPowerOn, QIcon(cachedPixmap(QLatin1String(powerOnPictures[state]))));
}

// Gives null for the first row, for a nested row and for an unknown path; addToCurrentLine then
// inserts without an anchor and with delay 0.
QTreeWidgetItem* PowerSequenceSetupDlg::previousSeqItem(const QString& path) const
{
    QTreeWidgetItem* item = findItem(listViewSeq, path);
    if (!item || item->parent())
        return nullptr;
    const int index = listViewSeq->indexOfTopLevelItem(item);
    return index > 0 ? listViewSeq->topLevelItem(index - 1) : nullptr;
}

QStringList PowerSequenceSetupDlg::itemPaths(const QTreeWidget* list) const
{
    const int column = list == listViewSeq ? int(SeqPath) : int(DevPath);
    QStringList paths;
    // The iterator accepts only a non-const widget, hence the cast; the list is just read. Nested
    // items are visited as well as top-level ones.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it; ++it)
        paths << (*it)->text(column);
    return paths;
}

QStringList PowerSequenceSetupDlg::selectedPaths(const QTreeWidget* list) const
{
    const int column = list == listViewSeq ? int(SeqPath) : int(DevPath);
    QStringList paths;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list), QTreeWidgetItemIterator::Selected); *it; ++it)
        paths << (*it)->text(column);
    return paths;
}

// ---- editing the shown line ---------------------------------------------------------------

bool PowerSequenceSetupDlg::addToCurrentLine(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    unsigned line = 0;
    if (!shownLine(line))
        return false;
    const QString text = comboBoxLine->currentText();
    QTreeWidgetItem* anchor = nullptr;
    if (QTreeWidgetItem* current = listViewSeq->currentItem())
        anchor = previousSeqItem(current->text(SeqPath));
    else if (listViewSeq->topLevelItemCount() > 0)
        anchor = listViewSeq->topLevelItem(listViewSeq->topLevelItemCount() - 1);
    PowerLine* entries = powerLine(line);
    if (!entries)
        return false;
    unsigned delay = 0;
    if (anchor && !entries->delay(anchor->text(SeqPath), delay))
        delay = 0;
    const QMap<QString, unsigned> moves = linesOf(paths);
    const QPointer<PowerSequenceSetupDlg> alive(this);
    // One question covers all devices that sit in some line already. After a refusal the loop
    // below still adds the devices that were in none.
    const bool moveAnswer = moves.isEmpty() || confirmMove(moves, line, text);
    // The question's loop may have closed the dialog.
    if (!alive)
        return false;
    for (const QString& path : paths) {
        // Paths the list does not show (a foreign drop) and entries already
        // in the line are passed over.
        if (!findItem(listViewDevice, path) || entries->contains(path))
            continue;
        const auto from = moves.constFind(path);
        if (from != moves.cend()) {
            if (!moveAnswer || from.value() == line)
                continue;
            PowerLine* old = powerLine(from.value());
            if (!old)
                continue;
            old->remove(path);
        }
        if (QTreeWidgetItem* item = insertSeqItem(path, delay, anchor))
            anchor = item;
        setDeviceLine(path, QString::number(line), text);
        entries->insert(path, delay);
        // A new or moved entry is an edit that has not reached the device.
        setEditMark(path, true);
    }
    // The rows inserted in the loop are provisional: sorting by delay, id and name decides the
    // final places, and showLine rebuilds the list and its colours from them.
    entries->setOrder(sortedLinePaths(line));
    showLine(line);
    return true;
}

// Returns false when no line is shown or the question is refused, which deleteLine uses to keep
// the line. An empty list counts as done and asks nothing.
bool PowerSequenceSetupDlg::removeFromCurrentLine(const QStringList& paths)
{
    if (paths.isEmpty())
        return true;
    unsigned line = 0;
    if (!shownLine(line))
        return false;
    PowerLine* entries = powerLine(line);
    if (!entries || !confirmRemove(paths))
        return false;
    // The order list may be the one being emptied.
    const QStringList doomed = paths;
    for (const QString& path : doomed) {
        removeSeqItem(path);
        setDeviceLine(path, QString(), QStringLiteral("---"));
        setEditMark(path, true);
        entries->remove(path);
    }
    entries->setOrder(sortedLinePaths(line));
    showLine(line);
    return true;
}

// The id is the target's line number, not its position in the menu. Entries keep their delay, so
// it is read before the entry is removed from the shown line.
void PowerSequenceSetupDlg::popupMenuMove_activated(int targetId)
{
    const unsigned target = unsigned(targetId);
    const QStringList paths = selectedPaths(listViewSeq);
    unsigned line = 0;
    if (!shownLine(line) || target == line)
        return;
    PowerLine* targetLine = powerLine(target);
    PowerLine* entries = powerLine(line);
    if (!targetLine || !entries)
        return;
    const QMap<QString, unsigned> moves = linesOf(paths);
    int targetIndex = 0;
    if (!moves.isEmpty()) {
        if (!comboIndexOf(target, targetIndex) || !confirmMove(moves, target, comboBoxLine->itemText(targetIndex)))
            return;
    }
    for (const QString& path : paths) {
        unsigned delay = 0;
        entries->delay(path, delay);
        targetLine->insert(path, delay);
        entries->remove(path);
        if (comboIndexOf(target, targetIndex))
            setDeviceLine(path, QString::number(target), comboBoxLine->itemText(targetIndex));
        setEditMark(path, true);
    }
    targetLine->setOrder(sortedLinePaths(target));
    showLine(line);
}

void PowerSequenceSetupDlg::setSelectedDelay()
{
    unsigned line = 0;
    if (!shownLine(line))
        return;
    const QStringList paths = selectedPaths(listViewSeq);
    PowerLine* entries = powerLine(line);
    if (!entries)
        return;
    // The editor starts from the delay of the last selected entry in sequence order. If entries
    // with 500 and 1500 are selected, it starts at 1500, and the confirmed value then applies to
    // the whole selection.
    bool found = false;
    unsigned delay = 0;
    for (const QString& path : entries->order()) {
        if (paths.contains(path) && entries->delay(path, delay))
            found = true;
    }
    if (!found || !editDelay(delay))
        return;
    for (const QString& path : paths) {
        setSeqDelay(path, delay);
        setEditMark(path, true);
        // Each entry is taken out and put back with the new delay. Its place may change with that,
        // so the order is worked out again after the loop.
        entries->remove(path);
        entries->insert(path, delay);
    }
    entries->setOrder(sortedLinePaths(line));
    showLine(line);
}

void PowerSequenceSetupDlg::addSelectedDevices()
{
    addToCurrentLine(selectedPaths(listViewDevice));
}

void PowerSequenceSetupDlg::removeSelectedDevices()
{
    removeFromCurrentLine(selectedPaths(listViewSeq));
}

bool PowerSequenceSetupDlg::dropWithinDeviceList(const QStringList&)
{
    return true;
}

bool PowerSequenceSetupDlg::dropWithinSequence(const QStringList&)
{
    return true;
}

// A path has a slash of its own, so the parts are joined in pairs: "a/b/c/d" gives "a/b" and
// "c/d". A last part without a partner is dropped, and empty text gives no paths.
QStringList PowerSequenceSetupDlg::pathsFromDropText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    QStringList paths;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        paths << parts.at(i) + QLatin1Char('/') + parts.at(i + 1);
    return paths;
}

// The kind of a drop tells which list it came from: each list takes only the
// other's kind. A drop whose source is known to be the receiving list itself
// changes nothing.
void PowerSequenceSetupDlg::listViewDevice_dropped(QDropEvent* event)
{
    QString text;
    if (!decodeDropText(QStringLiteral("PowerSequenceSetup/SeqList2DevList"), event, text))
        return;
    const QStringList paths = pathsFromDropText(text);
    // The source is null when the drag comes from another application. Such a drop is handled as
    // coming from outside this list.
    const QObject* source = event->source();
    if (source && (source == listViewDevice || source == listViewDevice->viewport()))
        dropWithinDeviceList(paths);
    else
        removeFromCurrentLine(paths);
}

void PowerSequenceSetupDlg::listViewSeq_dropped(QDropEvent* event)
{
    QString text;
    if (!decodeDropText(QStringLiteral("PowerSequenceSetup/DevList2SeqList"), event, text))
        return;
    const QStringList paths = pathsFromDropText(text);
    const QObject* source = event->source();
    if (source && (source == listViewSeq || source == listViewSeq->viewport()))
        dropWithinSequence(paths);
    else
        addToCurrentLine(paths);
}

// ---- slots and events ---------------------------------------------------------------------

void PowerSequenceSetupDlg::popupMenu_activated(int id)
{
    if (id == 0)
        setSelectedDelay();
    else if (id == 3)
        removeSelectedDevices();
}

void PowerSequenceSetupDlg::listViewDevice_currentChanged(QTreeWidgetItem*)
{
    updateButtons();
}

void PowerSequenceSetupDlg::listViewSeq_currentChanged(QTreeWidgetItem*)
{
    updateButtons();
}

void PowerSequenceSetupDlg::listViewDevice_pressed(QTreeWidgetItem*)
{
    updateButtons();
}

void PowerSequenceSetupDlg::pushButtonAdd_clicked()
{
    addSelectedDevices();
}

void PowerSequenceSetupDlg::pushButtonRemove_clicked()
{
    removeSelectedDevices();
}

// The question is asked only while edit marks are left. The close button, reject and the window's
// close event all pass through here.
bool PowerSequenceSetupDlg::mayClose()
{
    return hasNoEditMarks() || confirmDiscard();
}

void PowerSequenceSetupDlg::pushButtonClose_clicked()
{
    if (mayClose())
        accept();
}

void PowerSequenceSetupDlg::reject()
{
    // The base class is named explicitly, because a plain reject() would call this override again.
    if (mayClose())
        QDialog::reject();
}

void PowerSequenceSetupDlg::closeEvent(QCloseEvent* event)
{
    // The event is refused first so that the window stays open if the user declines; accept()
    // closes the dialog otherwise.
    event->ignore();
    pushButtonClose_clicked();
}

void PowerSequenceSetupDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* current = listViewSeq->currentItem();
    if (!current || !current->isSelected())
        return;
    switch (event->reason()) {
    case QContextMenuEvent::Mouse:
        showPopupMenu(event->globalPos());
        break;
    case QContextMenuEvent::Keyboard:
        // The row's rectangle is relative to the area below the header, so the header height is
        // added. A row at 40 under a header of 24 puts the menu 74 pixels down and 10 to the right
        // of the event position.
        showPopupMenu(event->globalPos()
                      + QPoint(10, listViewSeq->visualItemRect(current).top() + listViewSeq->header()->height() + 10));
        break;
    default:
        break;
    }
}

void PowerSequenceSetupDlg::showPopupMenu(const QPoint& position)
{
    if (!popupMenu || !popupMenuMove)
        return;
    // The check mark is set afresh each time the menu opens, as the shown line may have changed
    // since. With no line shown, no entry is checked.
    unsigned line = 0;
    const bool haveLine = shownLine(line);
    for (QAction* entry : popupMenuMove->actions())
        entry->setChecked(haveLine && entry->data().toUInt() == line);
    popupMenu->exec(position);
}
