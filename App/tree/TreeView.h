#pragma once
// The tree window: a tool window beside the main window that shows the
// project as a device tree. Its layout is the form TreeView.ui; it owns the
// tree model and, through the form, the tab widget with the device tree.
//
// The main window hands it every document notification (notify) inside the
// document's call; the window deep-copies what the tree needs and queues it
// as a numbered event, which the model and then the tab widget handle once
// the event loop delivers it. The steps' progress results, which the tree
// only passes by, share their turn's wake; every other notification keeps a
// wake of its own where its event stood, so that the tree shows a change no
// sooner than the other windows show theirs. Key presses go to the main window as
// accelerator-key notifications.
//
// The four item buttons are never disabled through the toolkit: they stay
// clickable and their slots check the flags deviceTreeViewSelectChange set.
//
// GUI thread only.

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "NotifyQueue.h"
#include "ui_TreeView.h"

#include <QDialog>
#include <QPixmap>

#include <memory>

class CTreeModel;
class NotifyData;
class NotifyEvent;
class QDomElement;
class QKeyEvent;

class CTreeView : public FormDialog<Ui::CTreeView> {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeView)
public:
    // The window flags the main window makes the tree window with: customised
    // frame, normal border, title, system menu and minimise button.
    static constexpr Qt::WindowFlags mainWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                       | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;

    explicit CTreeView(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~CTreeView() override;

    // Connects the window, its model and its tab widget to the document. An
    // interface that cannot be had gives false without a message; a model or
    // tab widget that cannot attach shows "Internal error.".
    virtual bool attachDocument(KXComPtr<IUnknown> document);
    // One document notification; path and record are only read during the call.
    virtual void notify(const GUID* event, tagKXSTR* path, int size, const void* record);
    virtual void saveSettings(QDomElement parent);
    // Without a "Tree" element the window keeps its geometry.
    virtual void loadSettings(QDomElement parent);
    virtual void broadcastToTree(const QString& path);
    virtual bool sendAccelKey(QKeyEvent* event);

    [[nodiscard]] CTreeModel* treeModel() const { return model.get(); }
    [[nodiscard]] bool isNewDeviceEnabled() const { return newDeviceEnabled; }
    [[nodiscard]] bool isDetailEnabled() const { return detailEnabled; }
    [[nodiscard]] bool isSignalPathEnabled() const { return signalPathEnabled; }
    [[nodiscard]] bool isPropertyEnabled() const { return propertyEnabled; }

    void setVisible(bool visible) override;

public slots:
    virtual void deviceTreeViewSelectChange(bool newDevice, bool deviceDetail, bool signalPath, bool deviceProperty);
    virtual void slotRefresh();
    // The window owns data from here on; nothing is queued for null data.
    virtual void postCustomEvent(NotifyData* data, const int event);
    virtual void slotCallDeviceInformation();
    virtual void slotCallUpdate();
    virtual void slotCallUtility(QString path);
    virtual void slotCallSceneDlg(QString path);
    virtual void slotCallAlert(QString path);
    virtual void slotOpenAllListView();
    virtual void slotCloseAllListView();
    virtual void slotOpenDeviceDetailView();
    virtual void slotOpenSignalPath();
    virtual void slotOpenDeviceproperty();
    virtual void slotNewDevice();

signals:
    void callDevInfo(bool show);
    // False when the window hides.
    void showWindow(bool shown);
    // Whenever the window is shown or hidden, however that came about, so
    // that the main window's tree action and button follow it.
    void shownChanged(bool shown);
    void callAutoIPUpdate();
    void callUtility(QString path);
    void callSceneDlg(QString path);
    void callAlert(QString path);

protected:
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The make operations of the notification table; each answers the data
    // to post or null.
    NotifyData* makeRecordData(const QString& path, int size, const void* record, int kind);
    NotifyData* makeValueData(const QString& path, int size, const void* record, int kind);
    NotifyData* makeParameterData(const QString& path, int size, const void* record, int kind);
    NotifyData* makeComponentData(const QString& path, int size, const void* record, int kind);
    NotifyData* makeLogData(const QString& path, int size, const void* record, int kind);
    NotifyData* makeOpenWindowData(const QString& path, int size, const void* record, int kind);

    void init();
    void destroy();
    void takeNotification(const NotifyEvent& notification);

    struct NotifyRow;
    static const NotifyRow notifyTable[];

    bool detailEnabled = false;
    bool newDeviceEnabled = true;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IKXEventList> eventList;
    std::unique_ptr<CTreeModel> model;
    bool signalPathEnabled = false;
    bool propertyEnabled = false;
    QPixmap expandAllPicture;
    QPixmap collapseAllPicture;
    NotifyQueue m_notifications;
};
