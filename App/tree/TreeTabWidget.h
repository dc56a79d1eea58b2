#pragma once
// The middle of the tree window: a tab widget with the device tree as its one
// page (" Devices ", tab bar hidden). It makes what the views share (the icon
// manager and the drag record), makes sure the project has an area, hands the
// tree window's notification events to the device tree, passes the toolbar's
// commands down and the button states up, and turns the views' requests for
// main-window dialogs into its signals.
//
// GUI thread only.

#include "ComBase.h"
#include "KXInterfaces.h"

#include <QStringList>
#include <QTabWidget>

class CTreeDeviceListView;
class CTreeIconManager;
class CTreeModel;
class CTreeView;
class NotifyData;
class QDomElement;

// The dragged rows of a drag that started in one of the views.
struct TreeDragInfo {
    QStringList keys;
    qint16 sourceTab = 0;
};

class CTreeTabWidget : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeTabWidget)
public:
    explicit CTreeTabWidget(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());
    // Deletes the device tree, the icon manager and the drag record, then
    // releases the document's interfaces.
    ~CTreeTabWidget() override;

    // Connects to the document and builds the page; false without a message
    // when an interface, the device tree, the current-state read or the first
    // area fails. model stays the tree window's.
    bool attachDocument(KXComPtr<IUnknown> document, CTreeModel* model);
    // One of the tree window's events; false only without data.
    bool notify(int event, NotifyData* data);

    void requestDevInfo();
    void requestUpdate();
    void requestUtility(const QString& path);
    void requestSceneDlg(const QString& path);
    void requestAlert(const QString& path);

    void saveSettings(QDomElement parent);
    void loadSettings(QDomElement parent);

    [[nodiscard]] CTreeDeviceListView* deviceTreeView() const { return deviceTree; }

public slots:
    void openAllTree();
    void closeAllTree();
    void openDeviceDetail();
    void openSignalPath();
    void openDeviceProperty();
    void setTreeView(CTreeView* view);
    void deviceTreeViewSelectChange(bool newDevice, bool deviceDetail, bool signalPath, bool deviceProperty);
    void newDevice();
    void broadcastToTree(const QString& path);

signals:
    void signalCallDevInfo();
    void signalCallUpdate();
    void signalCallAlert(QString path);
    void signalCallSceneDlg(QString path);
    void signalCallUtility(QString path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    bool buildTabs();
    void setCurrentArea(const QString& areaKey, bool store);

    CTreeView* treeView = nullptr;
    CTreeModel* model = nullptr;
    CTreeDeviceListView* deviceTree = nullptr;
    CTreeIconManager* icons = nullptr;
    TreeDragInfo* dragInfo = nullptr;
    KXComPtr<IKXEventList> eventList;
    KXComPtr<IKXClientServices> clientServices;
    KXComPtr<IUnknown> document;
};
