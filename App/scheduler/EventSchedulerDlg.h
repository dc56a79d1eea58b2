#pragma once
// "Event Scheduler": the scheduled power-on and standby events of every
// amplifier of the current area (and of every device there without
// amplifiers). The picker chooses one target, the list shows its events; Add,
// Edit..., Remove, Copy and Paste change them and a row's check box switches
// an event on or off. OK writes every target's schedule file into the setup
// folder and asks the Translator to send each to its device; Cancel writes
// nothing. Its layout is the form EventSchedulerDlg.ui.
//
// Changing needs the event-scheduler right of the logged-on user; without it
// the events can only be looked at. The right is asked again before anything
// is changed or written. GUI thread; the window and the event dialogs it
// opens are modal.

#include "FormDialog.h"
#include "GuardedRun.h"
#include "KXInterfaces.h"
#include "ScheduleEntries.h"
#include "ui_EventSchedulerDlg.h"

#include <QHash>
#include <QString>

class QTreeWidgetItem;

class EventSchedulerDlg : public FormDialog<Ui_EventSchedulerDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(EventSchedulerDlg)
public:
    // The list's columns; the last, hidden, holds the row's exception count.
    enum Column { ColNumber = 0, ColName, ColOperation, ColDate, ColTime, ColExceptions };

    EventSchedulerDlg(QWidget* parent, const char* name, bool modal = true, Qt::WindowFlags flags = {});
    ~EventSchedulerDlg() override;

    // The main window's preparation; the argument is not used.
    bool setDocument(IUnknown* document, const QString& argument);
    // False for a null host or one without the event list, the client
    // services or the Translator. Then, and when the load finds no target,
    // the window is in the "No Device" state, in which only Cancel works.
    virtual bool initialize(IUnknown* host);
    // Writes every target's schedule file.
    void saveScheduleFiles();
    void sendSchedules();

    [[nodiscard]] const ScheduleEntries& store() const { return m_store; }
    [[nodiscard]] const GUID& selectedTarget() const { return m_selected; }
    [[nodiscard]] unsigned evtmax() const { return m_evtmax; }
    [[nodiscard]] unsigned evtexceptionmax() const { return m_evtexceptionmax; }
    [[nodiscard]] int availableExceptions() const { return m_available; }
    // Whether the user may change and save the events.
    [[nodiscard]] bool mayEdit() const;
    // The row's entry; null for a row that has none.
    [[nodiscard]] EventEntry entryOf(QTreeWidgetItem* row) const;

    // Answers the add and edit dialog instead of its modal loop (tests).
    void setEventRunner(ModalRunner runner) { m_eventRunner = std::move(runner); }

public slots:
    void listViewEvent_pressed(QTreeWidgetItem* row);
    void listViewEvent_doubleClicked(QTreeWidgetItem* row);
    void comboBoxAmp_activated(int index);
    void pushButtonAdd_clicked();
    void pushButtonEdit_clicked();
    void pushButtonRemove_clicked();
    void pushButtonCopy_clicked();
    void pushButtonPaste_clicked();
    void pushButtonApply_clicked();
    void pushButtonOK_clicked();
    void pushButtonCancel_clicked();

private:
    void init();
    void loadSchedule();
    // Picker, list, Add, Apply and OK disabled: only Cancel works.
    void showNoDevice();
    void loadEventLimits(const QString& modelName);
    // The add (event null) or edit dialog run modally; true with the event
    // in made when the user pressed OK with a valid name.
    bool runEventDialog(const tagKXEVT_ITEM* event, int focusField, unsigned ownExceptions, KXEvtItemInfo& made);
    void addEvent(int focusField);
    void editEvent(QTreeWidgetItem* row, int focusField);
    // The row's texts, hidden count and check box from the record.
    void showRowEvent(QTreeWidgetItem* row, const tagKXEVT_ITEM& event);
    void appendRow(const tagKXEVT_ITEM& event, const GUID& rowKey);
    void setEnabledFromBox(QTreeWidgetItem* row);
    void recountAvailableExceptions();
    void updateAddButton();
    void renumberRows();
    void setRowButtonsEnabled(bool enabled);
    [[nodiscard]] QString rowNumberText() const;
    [[nodiscard]] static int rowExceptionCount(const QTreeWidgetItem* row);

    KXComPtr<IUnknown> m_host;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IKXTrans> m_trans;
    ScheduleEntries m_store;
    // Each row to the text of its entry's row key.
    QHash<QTreeWidgetItem*, QString> m_rowMap;
    GUID m_selected{};
    EventEntry m_clipboard;
    unsigned m_evtmax = 0;
    unsigned m_evtexceptionmax = 0;
    int m_available = 0;
    // Set while rows are filled from the entries, so that making a row's
    // check box is no change of its event.
    bool m_filling = false;
    ModalRunner m_eventRunner;
};
