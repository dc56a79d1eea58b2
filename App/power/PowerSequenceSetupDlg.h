#pragma once
// The power-on sequence setup dialog: the devices and amplifiers of the
// current area, arranged into numbered power lines, each entry with a
// power-on delay. Its layout is the form PowerSequenceSetupDlg.ui.
//
// The lines live in the dialog only: the main window hands in the line
// numbers it remembered (initialize) and takes them back after the modal run
// (lineNumbers); a device keeps its own line number and delay as device
// parameters. An entry is known by its device path, the device's GUID text
// and the amplifier's joined by "/" (the null GUID text for the device
// itself), which is also the document path of its records.
//
// Every way of closing (Close, Escape, the title bar) asks first while an
// entry shows the edit mark, and every change of a line's entries sets the
// mark, so that no edit is lost without a question. GUI thread.

#include "KXInterfaces.h"
#include "PowerLine.h"
#include "ui_PowerSequenceSetupDlg.h"

#include <QDialog>
#include <QMap>
#include <QPixmap>

#include <map>
#include <memory>

class CCustomListViewItem;
class KXPrmInfo;
class QMenu;
class QTimer;
struct tagKXAMP;
struct tagKXDEV;

class PowerSequenceSetupDlg : public QDialog, public Ui::PowerSequenceSetupDlg {
    Q_OBJECT
    Q_DISABLE_COPY(PowerSequenceSetupDlg)
public:
    // Columns of the device list; 4 to 8 are never shown.
    enum DeviceColumn {
        DevName = 0,
        DevId = 1,
        DevLine = 2,
        DevEdit = 3,
        DevPath = 4,
        DevDescription = 5,
        DevConnection = 6,
        DevLineNumber = 7,
        DevPower = 8,
        DevColumnCount = 9,
    };
    // Columns of the sequence list; 5 is never shown.
    enum SeqColumn {
        SeqName = 0,
        SeqId = 1,
        SeqDelay = 2,
        SeqStandby = 3,
        SeqPowerOn = 4,
        SeqPath = 5,
        SeqColumnCount = 6,
    };

    explicit PowerSequenceSetupDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~PowerSequenceSetupDlg() override;

    // The main window's preparation: argument is its remembered line numbers
    // as decimal texts joined by "/".
    bool setDocument(IUnknown* document, const QString& argument);
    // The lists are built once; what changes them later are the dialog's own
    // requests.
    void documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data);

    // False, and the dialog is not to be shown, without a document, its event
    // list, its client services or the Translator, or when the devices cannot
    // be read.
    virtual bool initialize(IUnknown* document, const QStringList& lineNumbers);
    // Clears list and fills it with the line numbers in combo order; returns
    // the number of lines.
    virtual int lineNumbers(QStringList& list) const;

    // Parameter access by the parameter name of the description's UI
    // description; false when the id is not found or the record cannot be
    // read or written.
    virtual bool cachePrmId(const QString& path, const QString& description, const QString& name);
    virtual bool readPrm(const QString& path, const QString& description, const QString& name, KXPrmInfo& record);
    virtual bool writePrm(const QString& path, const QString& description, const QString& name,
                          const KXPrmInfo& record);

    // Lines and their combo entries.
    virtual void createLines(const QStringList& lineNumbers);
    virtual void insertLine(unsigned line, int index);
    virtual void deleteLine(unsigned line, int index);
    virtual bool lineNumberAt(int index, unsigned& line) const;
    virtual bool comboIndexOf(unsigned line, int& index) const;
    virtual void showLine(unsigned line);
    [[nodiscard]] virtual QStringList sortedLinePaths(unsigned line) const;
    [[nodiscard]] PowerLine* powerLine(unsigned line) const;
    [[nodiscard]] int lineCount() const { return int(lineMap.size()); }

    // Entries of the shown line.
    virtual bool addToCurrentLine(const QStringList& paths);
    virtual bool removeFromCurrentLine(const QStringList& paths);
    virtual void addSelectedDevices();
    virtual void removeSelectedDevices();
    virtual void setSelectedDelay();
    virtual bool dropWithinDeviceList(const QStringList& paths);
    virtual bool dropWithinSequence(const QStringList& paths);
    [[nodiscard]] static QStringList pathsFromDropText(const QString& text);
    [[nodiscard]] QStringList itemPaths(const QTreeWidget* list) const;
    [[nodiscard]] QStringList selectedPaths(const QTreeWidget* list) const;
    [[nodiscard]] virtual bool hasNoEditMarks() const;

    // The lists.
    [[nodiscard]] QTreeWidgetItem* findItem(const QTreeWidget* list, const QString& path) const;
    [[nodiscard]] QTreeWidgetItem* previousSeqItem(const QString& path) const;
    [[nodiscard]] static QList<QTreeWidgetItem*> allItems(const QTreeWidget* list);
    bool deviceItemLook(const QString& path, QString& name, QString& id, QIcon& icon) const;
    bool descriptionOf(const QString& path, QString& description) const;
    bool connectionState(const QString& path, int& state) const;
    bool powerState(const QString& path, int& state) const;
    void setDeviceLine(const QString& path, const QString& lineNumber, const QString& lineText);
    void setEditMark(const QString& path, bool on);
    [[nodiscard]] bool lineOfDevice(const QString& path, unsigned& line) const;
    [[nodiscard]] bool isInAnyLine(const QString& path) const;
    [[nodiscard]] bool lineContains(unsigned line, const QString& path) const;
    virtual void updateButtons();

    // Pictures, cached for the dialog's life; a missing file gives an empty
    // picture, cached like any other.
    QIcon deviceIcon(const QString& description, int state);
    QPixmap cachedPixmap(const QString& relativePath);

    // The Translator's IPv4 address of the device as "%03d.%03d.%03d.%03d".
    bool ipAddressText(const QString& path, QString& text) const;

    // Boxes; the confirmations are true for Yes only.
    virtual bool confirmMove(const QMap<QString, unsigned>& moves, unsigned target, const QString& targetText);
    virtual bool confirmRemove(const QStringList& paths);
    virtual bool confirmDiscard();
    virtual void reportReceiveFailure(const QStringList& paths);
    virtual void reportReceiveTimeout(const QStringList& paths);
    virtual void reportSendFailure(const QStringList& paths);
    virtual void reportSendTimeout(const QStringList& paths);
    // Asks for a delay of 0 to 240 seconds; false, delay untouched, when
    // cancelled.
    virtual bool editDelay(unsigned& delay);
    virtual void showPopupMenu(const QPoint& position);

    [[nodiscard]] QMenu* sequenceMenu() const { return popupMenu; }
    [[nodiscard]] QMenu* moveMenu() const { return popupMenuMove; }

public slots:
    void popupMenu_activated(int id);
    void popupMenuMove_activated(int target);
    void comboBoxLine_activated(int index);
    void listViewDevice_currentChanged(QTreeWidgetItem* item);
    void listViewSeq_currentChanged(QTreeWidgetItem* item);
    void listViewDevice_pressed(QTreeWidgetItem* item);
    void listViewDevice_dropped(QDropEvent* event);
    void listViewSeq_dropped(QDropEvent* event);
    void pushButtonAdd_clicked();
    void pushButtonRemove_clicked();
    // Closes, asking first while edit marks show.
    void pushButtonClose_clicked();
    void pushButtonAddLine_clicked();
    void pushButtonDelLine_clicked();
    // Escape takes the same road as Close.
    void reject() override;

protected slots:
    virtual void languageChange();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    virtual void setupWidgets();
    virtual void releaseMembers();
    virtual void createPopupMenus();
    virtual void setupListViews();
    virtual void connectSignals();
    virtual void clearLines();
    virtual bool loadDialog(const QStringList& lineNumbers);
    virtual bool loadDevices();
    virtual QTreeWidgetItem* addDeviceItem(const tagKXDEV& device, int state);
    virtual QTreeWidgetItem* addAmpItem(QTreeWidgetItem* deviceItem, const tagKXAMP& amp, int state);
    virtual QTreeWidgetItem* insertSeqItem(const QString& path, unsigned delay, QTreeWidgetItem* after);
    void setSeqDelay(const QString& path, unsigned delay);
    void removeSeqItem(const QString& path);
    void setSeqItemColor(const QString& path, const QColor& color);
    void setPowerPictures(const QString& path, int state);

private:
    // The id of a parameter name: prmIdCache, else the description's UI
    // description (its first entry of the name, or its last one for a write).
    // The columns of a new device-list entry but the ID, from its power switch
    // as the document holds it.
    void fillEntry(CCustomListViewItem* item, const QString& path, const QString& description, const QString& name,
                   int state);
    // The text of a column of the path's device-list item.
    bool deviceColumn(const QString& path, int column, QString& text) const;
    // The line each of the paths that are in a line belongs to.
    [[nodiscard]] QMap<QString, unsigned> linesOf(const QStringList& paths) const;
    bool lookupPrmId(const QString& description, const QString& name, bool forWrite, QString& id);
    // The record's document path and address from the id; false when the
    // id's six numbers do not parse.
    bool preparePrm(const QString& path, const QString& id, KXPrmInfo& record, QString& documentPath) const;
    // The label of an entry in a box: ID, separator and name; for an
    // amplifier its device's, " - " and its own column 0.
    bool entryLabel(const QString& path, const QString& separator, QString& label) const;
    void report(const QString& heading, const QStringList& paths);
    [[nodiscard]] bool shownLine(unsigned& line) const;
    [[nodiscard]] QString lineText(unsigned line) const;
    // Asks once while edit marks show; true when the dialog may end.
    bool mayClose();

    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXTrans> translator;
    KXComPtr<IUnknown> document;
    std::map<unsigned, std::unique_ptr<PowerLine>> lineMap;
    QMap<QString, QString> prmIdCache;
    QMap<QString, QIcon> deviceIconCache;
    QMap<QString, QPixmap> pixmapCache;
    QMenu* popupMenu = nullptr;
    QMenu* popupMenuMove = nullptr;
};
