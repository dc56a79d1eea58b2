#pragma once
// The insert dialog of the tree ("Select New Device"): new devices of an area
// or new amps of a device. The left list offers the models that may be
// placed there by series (masters in an area, slaves behind a device); the
// right list collects the devices to create, each with a proposed label and
// ID that the user may change in place. Nothing is written before OK, which
// inserts one record per row with a new GUID each and lists the rows whose
// ID was taken meanwhile or whose insert failed. Its layout is the form
// InsertNewAmpDlg.ui. GUI thread.
//
// Amp IDs are zero-based: an amp's stored number is its ID plus 1. In an area
// Add and Add Range never use up a model's last 3 free IDs.

#include "ComBase.h"
#include "FormDialog.h"
#include "KXInterfaces.h"
#include "TreeQueries.h"
#include "ui_InsertNewAmpDlg.h"

#include <QDialog>
#include <QStringList>

class CTreeModel;
class QComboBox;
class QProgressDialog;

class CInsertNewAmpDlg : public FormDialog<Ui::CInsertNewAmpDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CInsertNewAmpDlg)
public:
    // Row layouts: the model list keeps the row kind in its hidden column 1,
    // the device list its kind, decimal ID and model key in hidden 2 to 4.
    static constexpr int kindColumn = 1;
    static constexpr int idTextColumn = 1;
    static constexpr int rowKindColumn = 2;
    static constexpr int idColumn = 3;
    static constexpr int keyColumn = 4;

    explicit CInsertNewAmpDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    // Deletes the ID editor, then releases the document interfaces.
    ~CInsertNewAmpDlg() override;

    // parentType DocGuid::Area (new devices of the area parentKey) or
    // DocGuid::Device (new amps of the device parentKey); model stays the
    // caller's. False when the dialog cannot be used.
    bool init(IUnknown* document, CTreeModel* model, const GUID& parentType, const QString& parentKey);

    [[nodiscard]] const TreeIdMap& freeIds() const { return m_freeIds; }
    [[nodiscard]] const TreeIdMap& freeNames() const { return m_freeNames; }
    // The in-place ID editor of the device list.
    [[nodiscard]] QComboBox* idEditor() const { return m_idEditor; }
    // The labels the last OK could not create.
    [[nodiscard]] const QStringList& failures() const { return m_failures; }

public slots:
    void ampListView_selectionChanged(QTreeWidgetItem* item);
    void pushBtnAdd_clicked();
    void pushButtonAddMulti_clicked();
    void pushBtnDel_clicked();
    void pushBtnOK_clicked();
    void insertToDoc(QProgressDialog& progress);
    void selectedList_selectionChanged();
    void slotComboClosePopup();
    void selectedList_mouseButtonPressed(int button, QTreeWidgetItem* item, const QPoint& point, int column);
    void cmbID_actived(const QString& text);
    void m_ampListView_doubleClicked(QTreeWidgetItem* item, const QPoint& point, int column);
    void m_ampListView_pressed(QTreeWidgetItem* item);
    void checkTreeState();

protected:
    // Insert on the model list adds, Delete on the device list deletes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool isAreaMode() const;
    bool addDevice(ulong id, const QString& modelKey);
    bool fillModelList();
    bool collectModels(bool masters);
    void takeId(ulong id);
    bool releaseId(ulong id);
    [[nodiscard]] bool isDeviceRowSelected() const;
    bool countDeviceRows(int& count) const;
    bool insertRows(QTreeWidgetItem* seriesRow, QProgressDialog& progress, double& position, double step);
    [[nodiscard]] bool isIdFreeInArea(int id) const;
    [[nodiscard]] bool isIdFreeInDevice(int id) const;
    [[nodiscard]] bool isIdUnusedInList(int id) const;
    void placeIdEditor(QTreeWidgetItem* item, int column);
    void fillIdEditor(QTreeWidgetItem* item);
    bool checkDeviceParent(const QString& key);
    bool readAreaName(const QString& key);
    bool showDeviceInPlace(const QString& key);

    // Whether Add and Add Range may still take an ID of the model.
    [[nodiscard]] bool isExhausted(const QString& modelKey) const;
    [[nodiscard]] int usableIdCount(const QString& modelKey) const;
    // The model's range with the bounds amps count from (zero-based).
    bool idRange(const QString& modelKey, long& first, long& last) const;
    [[nodiscard]] QString idText(ulong id) const;
    [[nodiscard]] QTreeWidgetItem* modelRow(const QString& modelKey) const;
    [[nodiscard]] QTreeWidgetItem* selectedModelRow() const;
    // Enables or disables a model row; its series row is enabled while any of
    // its models is (a disabled row disables its children).
    void setModelRowEnabled(QTreeWidgetItem* row, bool enabled);
    void afterAdding();
    void setListSelectionMode(QAbstractItemView::SelectionMode mode);

    bool m_hexIds = false;
    QStringList m_failures;
    CTreeModel* m_model = nullptr;
    KXComPtr<IKXEventList> m_eventList;
    TreeIdMap m_freeIds;
    TreeIdMap m_freeNames;
    QString m_parentKey;
    GUID m_parentType{};
    QComboBox* m_idEditor = nullptr;
    KXComPtr<IKXClientServices> m_clientServices;
};
