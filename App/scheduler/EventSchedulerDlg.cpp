/*
 * Lets the user change the events of one target at a time, on top of a store that holds the events
 * of all listed targets. Once initialize has the document's interfaces, the store is loaded and
 * the first target chosen; choosing a target rebuilds the rows from the entries it owns. A row
 * holds texts, not its event: m_rowMap gives the row's key and entryOf looks that key up in the
 * store, so rows, map and store have to change together. Edits reach the store at once, files and
 * devices not before saving. The free exceptions are summed from the rows' hidden column, so a row
 * is refreshed before the recount.
 */
#include "EventSchedulerDlg.h"

#include "AddEventDlg.h"
#include "AppDocAccess.h"
#include "DevDesc.h"
#include "DocQueries.h"
#include "EventTexts.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "RecordRoutines.h"
#include "SharedGuids.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

// The role right that covers GPI and the event scheduler.
constexpr AccessRights kSchedulerRight = 1;

// The flags of the modal dialogs the window opens.
constexpr Qt::WindowFlags kModalFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// An operation other than 0 or 1 gives an empty text, so its cell stays blank while the event
// itself is still listed.
QString operationText(LONG operation)
{
    switch (operation) {
    case 0:
        return QStringLiteral("Standby");
    case 1:
        return QStringLiteral("Power On");
    default:
        return QString();
    }
}

} // namespace

EventSchedulerDlg::EventSchedulerDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    // init works on the form's widgets, so the form has to be set up first.
    setUpForm(QSize(557, 356));
    init();
}

EventSchedulerDlg::~EventSchedulerDlg()
{
    m_clipboard.reset();
    m_rowMap.clear();
}

void EventSchedulerDlg::init()
{
    m_selected = GUID_NULL;
    m_clipboard.reset();
    // With both limits at 0 nothing can be added until a device description has supplied real
    // ones.
    m_evtmax = 0;
    m_evtexceptionmax = 0;
    m_available = 0;
    pushButtonApply->hide();
    comboBoxAmp->clear();
    listViewEvent->clear();
    // The sixth column only carries the row's exception count. The columns
    // follow the view's width: the short ones fit their texts, the name and
    // the date share the rest.
    listViewEvent->setColumnHidden(ColExceptions, true);
    QHeaderView* header = listViewEvent->header();
    for (int column : {ColNumber, ColOperation, ColTime})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    for (int column : {ColName, ColDate})
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    listViewEvent->header()->setSortIndicatorShown(true);
    listViewEvent->sortByColumn(ColNumber, Qt::AscendingOrder);
    for (QPushButton* button : {pushButtonEdit, pushButtonRemove, pushButtonCopy, pushButtonPaste, pushButtonApply})
        button->setEnabled(false);
    connect(comboBoxAmp, qOverload<int>(&QComboBox::activated), this, &EventSchedulerDlg::comboBoxAmp_activated);
    connect(listViewEvent, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* row, int) { listViewEvent_pressed(row); });
    connect(listViewEvent, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row, int) { listViewEvent_doubleClicked(row); });
    // The box of a row changes after the press that reaches the row, and by
    // the keyboard without one: each change is the event's.
    connect(listViewEvent, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        // The number column carries the box but also a text, and renumbering changes that text.
        // Without the m_filling test such a change would be taken for a click on the box.
        if (column == ColNumber && !m_filling)
            setEnabledFromBox(row);
    });
    connect(pushButtonAdd, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonAdd_clicked);
    connect(pushButtonEdit, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonEdit_clicked);
    connect(pushButtonRemove, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonRemove_clicked);
    connect(pushButtonCopy, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonCopy_clicked);
    connect(pushButtonPaste, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonPaste_clicked);
    connect(pushButtonApply, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonApply_clicked);
    connect(pushButtonOK, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &EventSchedulerDlg::pushButtonCancel_clicked);
}

bool EventSchedulerDlg::setDocument(IUnknown* document, const QString&)
{
    return initialize(document);
}

// Returns true as soon as the interfaces are there, even if the load then finds no target and ends
// in the "No Device" state. The store is attached before loadSchedule, which reads through it.
bool EventSchedulerDlg::initialize(IUnknown* host)
{
    if (!host || !documentInterfaces(host, m_eventList, m_clientServices, m_trans)) {
        // The window is shown all the same: with nothing to show, only
        // Cancel is offered.
        showNoDevice();
        return false;
    }
    m_host = KXComPtr<IUnknown>(host);
    m_store.attach(m_eventList, m_clientServices);
    loadSchedule();
    return true;
}

void EventSchedulerDlg::loadSchedule()
{
    comboBoxAmp->eventList = m_eventList;
    const bool listed = comboBoxAmp->fillList() && comboBoxAmp->count() > 0;
    if (listed && m_store.loadTargets(m_selected)) {
        m_store.loadEntries();
        // Acts as if the user had picked the first target: this fills the list and fetches the
        // limits.
        comboBoxAmp_activated(0);
        // Without the right the picker stays enabled, so the events of other targets can still be
        // looked at. Switching targets does not bring Add back, because updateAddButton asks for
        // the right too.
        if (!mayEdit()) {
            for (QWidget* widget : {static_cast<QWidget*>(listViewEvent), static_cast<QWidget*>(pushButtonAdd),
                                    static_cast<QWidget*>(pushButtonApply), static_cast<QWidget*>(pushButtonOK)})
                widget->setEnabled(false);
        }
        return;
    }
    showNoDevice();
}

// Edit, Remove, Copy and Paste need no mention here: init has switched them off, and they come on
// by pressing a row, which a disabled list does not allow.
void EventSchedulerDlg::showNoDevice()
{
    // The picker's own item for an area without targets, not a form text:
    // it exists only in this state.
    comboBoxAmp->addItem(tr("No Device"));
    for (QWidget* widget : {static_cast<QWidget*>(comboBoxAmp), static_cast<QWidget*>(listViewEvent),
                            static_cast<QWidget*>(pushButtonAdd), static_cast<QWidget*>(pushButtonApply),
                            static_cast<QWidget*>(pushButtonOK)})
        widget->setEnabled(false);
}

bool EventSchedulerDlg::mayEdit() const
{
    // hasAccessRight grants the right without a logged-on user only while the
    // project uses no access management.
    return m_eventList && hasAccessRight(m_eventList, kSchedulerRight);
}

void EventSchedulerDlg::saveScheduleFiles()
{
    m_store.saveScheduleFiles();
}

void EventSchedulerDlg::sendSchedules()
{
    m_store.sendSchedules(m_trans.get());
}

// Null for a null row, a row missing from the map, or a key the store does not find. The result is
// a shared handle to the stored entry, so a change made through it is a change in the store.
EventEntry EventSchedulerDlg::entryOf(QTreeWidgetItem* row) const
{
    const auto found = m_rowMap.constFind(row);
    return row && found != m_rowMap.cend() ? m_store.find(found.value()) : nullptr;
}

// Rebuilds the list for the target at index; an index whose key is no GUID changes nothing. Edits
// of the target left behind are not lost, since they live in the store and not in the rows. The
// clipboard is kept as well, so an event can be copied from one target to another.
void EventSchedulerDlg::comboBoxAmp_activated(int index)
{
    const QString key = comboBoxAmp->keyAt(index);
    GUID chosen{};
    if (!stringToGuid(key, chosen))
        return;
    m_selected = chosen;
    comboBoxAmp->selectAt(index);
    if (const CAmpInfo* target = m_store.target(m_selected))
        loadEventLimits(target->targetModelName());
    // Clearing the list deletes its items, so the map, whose keys are pointers to them, is emptied
    // first.
    m_rowMap.clear();
    listViewEvent->clear();
    for (const EventEntry& entry : m_store.entries()) {
        if (entry->owner == m_selected)
            appendRow(*entry->event.record(), entry->rowKey);
    }
    // The limits have just been set for the new target, and its rows are complete: both are needed
    // for the sum and for the Add button.
    recountAvailableExceptions();
    updateAddButton();
}

// Takes the two limits from the description of the target's device model. They are read into
// locals, so the members change only when both were found.
void EventSchedulerDlg::loadEventLimits(const QString& modelName)
{
    // The model name comes from the project: it names a description only as
    // one plain file name.
    if (!isPlainFileName(modelName))
        return;
    DevDesc description;
    description.load(deviceFilePath(modelName));
    // The attribute's value is not used further; a description that lacks it is not taken as a
    // source of limits.
    QString model;
    if (!description.devAttribute(QStringLiteral("model"), model))
        return;
    unsigned events = 0;
    unsigned exceptions = 0;
    if (!description.getEventMax(events, exceptions))
        return;
    m_evtmax = events;
    m_evtexceptionmax = exceptions;
    m_available = int(exceptions);
}

// The row number is made before the row joins the list, because rowNumberText counts the rows
// already there and adds one. The key is stored as text, the form in which the store is searched.
void EventSchedulerDlg::appendRow(const tagKXEVT_ITEM& event, const GUID& rowKey)
{
    m_filling = true;
    auto* row = new QTreeWidgetItem;
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setText(ColNumber, rowNumberText());
    showRowEvent(row, event);
    listViewEvent->addTopLevelItem(row);
    m_rowMap.insert(row, guidToString(rowKey));
    m_filling = false;
}

void EventSchedulerDlg::showRowEvent(QTreeWidgetItem* row, const tagKXEVT_ITEM& event)
{
    // The old value is put back instead of false because appendRow calls this with the flag
    // already set and still has work to do under it.
    const bool filling = m_filling;
    m_filling = true;
    row->setText(ColName, wideToString(event.name));
    row->setText(ColOperation, operationText(event.operation));
    row->setText(ColDate, eventDateText(event));
    row->setText(ColTime, eventTimeText(event));
    row->setText(ColExceptions, QString::number(event.exceptionCount));
    row->setCheckState(ColNumber, event.enabled != 0 ? Qt::Checked : Qt::Unchecked);
    m_filling = filling;
}

// Takes the state of the box over into the stored record. Without the right the record keeps its
// value, whatever the box shows.
void EventSchedulerDlg::setEnabledFromBox(QTreeWidgetItem* row)
{
    if (!mayEdit())
        return;
    if (EventEntry entry = entryOf(row))
        entry->event.record()->enabled = row->checkState(ColNumber) == Qt::Checked ? 1 : 0;
}

void EventSchedulerDlg::listViewEvent_pressed(QTreeWidgetItem* row)
{
    if (!row) {
        setRowButtonsEnabled(false);
        pushButtonPaste->setEnabled(false);
        return;
    }
    setRowButtonsEnabled(true);
    setEnabledFromBox(row);
}

void EventSchedulerDlg::listViewEvent_doubleClicked(QTreeWidgetItem* row)
{
    editEvent(row, 0);
}

void EventSchedulerDlg::pushButtonAdd_clicked()
{
    addEvent(0);
    updateAddButton();
}

void EventSchedulerDlg::pushButtonEdit_clicked()
{
    if (QTreeWidgetItem* row = listViewEvent->currentItem())
        editEvent(row, 0);
}

// A dialog that cannot be initialized counts as cancelled. ownExceptions is the number the edited
// event already holds, 0 for a new one; it is passed apart from the budget because m_available has
// that number already subtracted. With a limit of 10, 3 exceptions in this event and 5 in others,
// the dialog gets a budget of 2 and 3 of its own.
bool EventSchedulerDlg::runEventDialog(const tagKXEVT_ITEM* event, int focusField, unsigned ownExceptions,
                                       KXEvtItemInfo& made)
{
    GuardedRun<AddEventDlg> run(new AddEventDlg(this, nullptr, true, kModalFlags));
    if (!run->initialize(m_host.get()))
        return false;
    if (event)
        run->setEvent(*event);
    run->setFocusField(focusField);
    // The budget of an over-full file (more exceptions than the description
    // allows) is none, not a wrapped-around unsigned number.
    run->setExceptionBudget(unsigned(std::max(m_available, 0)), ownExceptions);
    // Stays false if the run ends without calling the function below, so made is used only after a
    // confirmed answer.
    bool taken = false;
    run.exec(
        [&](AddEventDlg& dialog, int result) {
            // Cancel, too, closes the dialog as accepted: only a valid name
            // tells OK.
            taken = result == QDialog::Accepted && dialog.getEvent(*made.record()) && dialog.nameValid();
        },
        m_eventRunner);
    return taken;
}

void EventSchedulerDlg::addEvent(int focusField)
{
    // The limit is tested here as well as by the button's state: with a limit of 8 and 8 rows the
    // call returns before a dialog opens.
    if (!mayEdit() || listViewEvent->topLevelItemCount() >= int(m_evtmax))
        return;
    KXEvtItemInfo made;
    if (!runEventDialog(nullptr, focusField, 0, made))
        return;
    EventEntry entry = ScheduleEntries::makeEntry(*made.record(), m_selected);
    appendRow(*entry->event.record(), entry->rowKey);
    m_store.append(entry);
    // Sums the rows, so it has to follow appendRow.
    recountAvailableExceptions();
    pushButtonApply->setEnabled(true);
}

void EventSchedulerDlg::editEvent(QTreeWidgetItem* row, int focusField)
{
    // Holding the handle keeps the entry alive while the dialog runs.
    EventEntry entry = entryOf(row);
    if (!entry || !mayEdit())
        return;
    // The dialog is given a copy, so the stored record stays as it was unless the user confirms.
    const KXEvtItemInfo copy(*entry->event.record());
    KXEvtItemInfo made;
    const bool taken = runEventDialog(copy.record(), focusField, unsigned(rowExceptionCount(row)), made);
    // Only a dialog that outlived its loop answers, and the window, its
    // parent, then still stands.
    if (!taken)
        return;
    showRowEvent(row, *made.record());
    recountAvailableExceptions();
    pushButtonApply->setEnabled(true);
    entry->event.assign(*made.record());
}

void EventSchedulerDlg::pushButtonRemove_clicked()
{
    QTreeWidgetItem* row = listViewEvent->currentItem();
    const auto found = m_rowMap.constFind(row);
    if (!row || found == m_rowMap.cend() || !mayEdit())
        return;
    // The store is served first, while found still points into the map; the next steps remove that
    // place and then the row.
    m_store.take(found.value());
    // The count is read from the row's hidden column, so this has to come before the row is
    // deleted.
    m_available += rowExceptionCount(row);
    m_rowMap.remove(row);
    // Deleting the item also takes it out of the list. The numbers are then closed up: of 001, 002
    // and 003 without the second, 001 and 002 remain.
    delete row;
    renumberRows();
    updateAddButton();
    pushButtonApply->setEnabled(true);
    if (m_store.entries().isEmpty())
        setRowButtonsEnabled(false);
}

void EventSchedulerDlg::pushButtonCopy_clicked()
{
    if (EventEntry entry = entryOf(listViewEvent->currentItem())) {
        // The clipboard shares the entry and does not copy the event. Editing the copied row later
        // therefore changes what is pasted, and removing the row leaves the clipboard usable.
        m_clipboard = entry;
        pushButtonPaste->setEnabled(true);
    }
}

// Replaces the event of the current row with the copied one; it does not add a row, so the limit
// on events plays no part.
void EventSchedulerDlg::pushButtonPaste_clicked()
{
    QTreeWidgetItem* row = listViewEvent->currentItem();
    const auto found = m_rowMap.constFind(row);
    if (!row || !m_clipboard || found == m_rowMap.cend() || !mayEdit())
        return;
    const QString key = found.value();
    const int pasted = int(m_clipboard->event.record()->exceptionCount);
    const int replaced = rowExceptionCount(row);
    // An event without exceptions can always be pasted, and so can one with as many as it
    // replaces: 3 over 3 leaves the total unchanged, even when none are free.
    if (pasted != 0 && pasted != replaced && m_available < pasted) {
        // The one message of the window.
        warningBoxWithTexts(this,
                            tr("Because the making limitation of the exception event is exceeded, the paste cannot "
                               "be done."));
        return;
    }
    // The copied row may be the current one. Its entry then leaves the store here, but the
    // clipboard still holds it, so its record can be read below.
    EventEntry old = m_store.take(key);
    m_available += replaced;
    // The pasted event goes to the end of the saved order; its row keeps its
    // place, number and key.
    EventEntry entry =
        ScheduleEntries::makeEntry(*m_clipboard->event.record(), m_selected, old ? old->rowKey : GUID_NULL);
    m_store.append(entry);
    showRowEvent(row, *entry->event.record());
    recountAvailableExceptions();
    pushButtonApply->setEnabled(true);
}

void EventSchedulerDlg::pushButtonApply_clicked()
{
    if (!mayEdit())
        return;
    // Files come before sending, since it is the schedule files that the Translator is asked to
    // pass on.
    saveScheduleFiles();
    sendSchedules();
    pushButtonApply->setEnabled(false);
}

void EventSchedulerDlg::pushButtonOK_clicked()
{
    // The right may have gone while the window was open: then nothing is
    // written or sent.
    if (!mayEdit()) {
        reject();
        return;
    }
    saveScheduleFiles();
    sendSchedules();
    accept();
}

void EventSchedulerDlg::pushButtonCancel_clicked()
{
    reject();
}

// Counts the rows of the chosen target only, as the limit belongs to its model. The result may be
// negative: a limit of 10 with 12 exceptions in the file gives -2, which runEventDialog turns into
// a budget of 0.
void EventSchedulerDlg::recountAvailableExceptions()
{
    int used = 0;
    for (int i = 0; i < listViewEvent->topLevelItemCount(); ++i)
        used += rowExceptionCount(listViewEvent->topLevelItem(i));
    m_available = int(m_evtexceptionmax) - used;
}

void EventSchedulerDlg::updateAddButton()
{
    pushButtonAdd->setEnabled(int(m_evtmax) > listViewEvent->topLevelItemCount() && mayEdit());
}

// Rewrites the numbers from 001 in the present row order. Padding to three digits keeps the order
// by text equal to the order by number up to 999, so 010 follows 009.
void EventSchedulerDlg::renumberRows()
{
    m_filling = true;
    for (int i = 0; i < listViewEvent->topLevelItemCount(); ++i)
        listViewEvent->topLevelItem(i)->setText(ColNumber, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    m_filling = false;
}

void EventSchedulerDlg::setRowButtonsEnabled(bool enabled)
{
    pushButtonEdit->setEnabled(enabled);
    pushButtonRemove->setEnabled(enabled);
    pushButtonCopy->setEnabled(enabled);
    // Paste needs a copied event in addition to a chosen row.
    pushButtonPaste->setEnabled(enabled && m_clipboard);
}

QString EventSchedulerDlg::rowNumberText() const
{
    return QStringLiteral("%1").arg(listViewEvent->topLevelItemCount() + 1, 3, 10, QLatin1Char('0'));
}

// The hidden column is the source of the count, so it is right only after showRowEvent. A null row
// or an empty text counts as 0.
int EventSchedulerDlg::rowExceptionCount(const QTreeWidgetItem* row)
{
    return row ? row->text(ColExceptions).toInt() : 0;
}
