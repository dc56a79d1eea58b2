#pragma once
// The base of the project tree views: a QTreeWidget that knows the tree
// window's model of the project, the shared icon manager and the document.
//
// It fixes the look and selection behaviour the views share, routes keys,
// drags and the item signals to the operations each concrete view
// implements, and offers the views what they all need: the paths of the
// selection, the document writes behind renaming, the window requests that
// open editor windows, a channel label write and three accelerator keys
// forwarded to the main window.
//
// Every row keeps in one hidden text column its item path (a kind number,
// "/" and the record's GUID text); the base reads paths only through the
// column the caller names and through findItemByPath. Until attachDocument
// succeeds every operation that reads or writes the document answers false.
// No operation shows a message. GUI thread.

#include "ComBase.h"
#include "KXInterfaces.h"

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

class CTreeDevice;
class CTreeIconManager;
class CTreeModel;
class NotifyData;
class QDropEvent;
class QKeyEvent;

class CTreeListView : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeListView)
public:
    // The drag format of the tree views; any other drag is refused.
    static constexpr char dragFormat[] = "DU2/TreeView/dragItem";

    // model and icons stay the caller's; parent (the tab widget) becomes the
    // owner, which connects to the view's requests.
    CTreeListView(CTreeModel* model, CTreeIconManager* icons, QWidget* parent = nullptr, const char* name = nullptr);
    // Releases the Translator, the document, the client services and the event
    // list, in this order.
    ~CTreeListView() override;

    // Takes the document's event list, client services and Translator.
    bool attachDocument(KXComPtr<IUnknown> document);

    // ---- what each concrete view implements -------------------------------------------------

    // One notification event forwarded by the tab widget (1003 to 1060).
    virtual bool notify(int event, NotifyData* data) = 0;
    // The tree context menu's command for the paths of the selection.
    virtual void execMenuCommand(int command, QStringList paths) = 0;
    // Whether the row can be renamed, with the rename dialog's texts.
    virtual bool getRenameInfo(QString path, QString& caption, QString& fieldName, QString& label) = 0;
    // Whether the row's ID can be changed, with the record's document path and type.
    virtual bool getChangeIdInfo(QString path, QString& docPath, QString& caption, GUID& type) = 0;
    // Writes the row's new label into the document.
    virtual bool setLabel(QString path, QString label) = 0;
    // Refreshes a row's status images after its main image changed.
    virtual bool updateItemIcons(QTreeWidgetItem* item, int state) = 0;
    // Return or Delete (before the list handled the key), an arrow key (after).
    virtual void keyCommand(int key) = 0;
    // The row whose path column equals path exactly.
    virtual QTreeWidgetItem* findItemByPath(QString path) = 0;

    // ---- what the concrete views call -------------------------------------------------------

    // "<number>:<label>", the number as "%02Xh" while the project shows IDs in
    // hexadecimal; a blank in front with leadingSpace.
    [[nodiscard]] QString prefixedLabel(ulong number, const QString& label, bool leadingSpace) const;
    // The project's hex-ID display preference; false, hex untouched, when it
    // cannot be read or is no unsigned value.
    bool readHexIdPreference(bool& hex) const;
    // The texts in column of the selected siblings of the anchor row, in tree
    // order: a selection is taken within one level. Nothing without an anchor.
    void selectedPaths(QStringList& out, int column) const;
    // The texts in column of every child of item, in tree order.
    void childPaths(QTreeWidgetItem* item, QStringList& out, int column) const;
    // Makes item the only selected row and the anchor.
    void selectAnchor(QTreeWidgetItem* item);
    // The default drop handling, then target alone selected; no anchor.
    void dropOnItem(QTreeWidgetItem* target, QDropEvent* event);
    // The anchor row; null at start and after a drop. The concrete view clears
    // it (selectAnchor(nullptr) does not) when it deletes that row.
    [[nodiscard]] QTreeWidgetItem* anchorItem() const { return m_currentItem; }
    void clearAnchor() { m_currentItem = nullptr; }

    // Where a dialog of width x height opens beside item: at half the right
    // edge of widget's frame, at the row's height, moved left or up so that it
    // ends at the primary screen's right or bottom edge; left and top are not
    // checked.
    bool placeDialog(QTreeWidgetItem* item, QWidget* widget, int width, int height, QPoint& out) const;

    // Open the rename dialog (the label goes to setLabel on OK) or the
    // change-ID dialog (which writes the ID itself) beside the first path's
    // row; false when the view refuses the row or the dialog cannot be used.
    bool rename(const QStringList& paths);
    bool changeId(const QStringList& paths);

    bool areaName(const QString& areaKey, QString& name) const;
    bool renameArea(const QString& areaKey, const QString& name);
    bool renameDevice(const QString& deviceKey, const QString& name);
    // ampPath "<device>/<amp>".
    bool renameAmp(const QString& ampPath, const QString& name);
    // channelPath "<device>/<amp>/<channel from 1>": the model's channel-label
    // parameter of that channel gets the label.
    bool setChannelLabel(const QString& channelPath, const QString& label);

    // Asks for the amp's window of windowKind (amp kinds make the amp current
    // first); nothing for a model the tree does not take as an amplifier.
    bool openAmp(const QString& ampPath, const GUID& windowKind, const QString& windowPath);
    // Makes the amp current and asks for the editor window of its component.
    bool openComponent(const QString& ampPath, const QString& componentName);
    // The current area, device and amp become the device's and the amp's; only
    // what differs is written, nothing when all is current.
    bool makeCurrent(const QString& deviceKey, const QString& ampGuidText);
    // The window request for record (an amp record for the amp kinds, a
    // component record for the component kind; another kind fails).
    bool postOpenWindow(const QString& path, const void* record, const GUID& windowKind);
    bool postOpenEventLog(const QString& path);

    // The amp's image for state in column, then updateItemIcons.
    bool setItemPixmap(QTreeWidgetItem* item, int state, const QString& ampPath, int column);
    // Sets picture as the row's icon in column unless the row shows that
    // very picture there already. Qt cannot compare two icons, so each
    // setIcon tells the list of a change, and the column fit measures the
    // cell again, even when a state notification changes nothing. A picture
    // gets one icon (kept by the picture's cache key, which changes when the
    // picture does), and the row's icon is compared with it by identity: an
    // icon set any other way is never taken for it. A null picture is always
    // set.
    void showPicture(QTreeWidgetItem* item, int column, const QPixmap& picture);
    // "<amp number>/<model>" of every amp of the device whose alert flag is
    // set, in the device's amp order.
    bool ampModelList(const CTreeDevice* device, QStringList& out) const;

    // Ask the owner for the device information window and for a refresh
    // (devInfoRequested, updateRequested).
    void emitDevInfo();
    void emitUpdate();

    // Forwards the key to the main window's accelerators as a notification.
    bool sendAccelKey(QKeyEvent* event);
    // The accelerator-key notification of event through services; false
    // without either.
    static bool notifyAccelKey(IKXClientServices* services, QKeyEvent* event);

    [[nodiscard]] CTreeModel* treeModel() const { return m_model; }
    [[nodiscard]] CTreeIconManager* iconManager() const { return m_icons; }
    [[nodiscard]] IKXEventList* eventList() const { return m_eventList.get(); }
    [[nodiscard]] IKXClientServices* clientServices() const { return m_clientServices.get(); }
    [[nodiscard]] IKXTrans* translator() const { return m_translator.get(); }
    [[nodiscard]] IUnknown* document() const { return m_document.get(); }
    // The tab widget given at construction, whichever widget holds the view now.
    [[nodiscard]] QWidget* owner() const { return m_owner; }

signals:
    // The menu's Device Information and Refresh; the tab widget passes them
    // up as its signalCallDevInfo() and signalCallUpdate().
    void devInfoRequested();
    void updateRequested();

public slots:
    virtual void slotCurrentChanged(QTreeWidgetItem* item) = 0;
    virtual void slotMouseButtonPressed(int button, QTreeWidgetItem* item, const QPoint& pos, int column) = 0;
    virtual void slotDoubleClicked(QTreeWidgetItem* item) = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    CTreeModel* m_model;
    CTreeIconManager* m_icons;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXTrans> m_translator;
    QWidget* m_owner;
    QTreeWidgetItem* m_currentItem = nullptr;
    // showPicture's icons by their picture's cache key; the few pictures of
    // the icon manager, emptied if anything else ever fills it.
    QHash<qint64, QIcon> m_pictureIcons;
};
