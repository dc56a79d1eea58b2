#pragma once
// The trees in which a widget's property dialog chooses what a control is
// bound to: KXEPrmAssignList offers device parameters (Device, Amplifier,
// Component, element group, Parameter), KXECptAssignList components (Device,
// Amplifier, Component). Neither knows the project: they ask through signals
// with reference out-arguments, which the dialog forwards to the edited
// widget and the editor window answers before the emission returns (direct
// delivery on the GUI thread).
//
// Component answers: four texts per component (address
// "<device GUID>/<amp GUID>/<memory>/<component>", device, amplifier and
// component labels). Parameter answers: three texts per parameter (seven
// "/"-separated numbers, element label, parameter label). Incomplete trailing
// groups are ignored; labels beginning with "_" are internal and not shown.
//
// Parameters are fetched on the first expansion of a component: until then
// it carries the placeholder "------" (item data AssignItemRole::Placeholder)
// and shows an expand mark. Qt's tree would draw none for a row whose only
// child is hidden, so the placeholder is a mark on the row, not a hidden row.
//
// Qt's tree does not sort itself as the old list view did: each build sorts
// every level ascending by text, element groups by their instance numbers.
//
// Qt's tree widget has a signal itemExpanded(QTreeWidgetItem*), so the slot
// that loads an expanded component is expandComponent.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

// The item data role that holds "------" while a component is not loaded.
namespace AssignItemRole {
constexpr int Placeholder = Qt::UserRole + 1;
}

struct AssignItemInfo {
    enum Kind { Device = 0, Amp = 1, Component = 2, Group = 3, Parameter = 4 };
    // A component's address for component and parameter rows, the first
    // component's for device and amplifier rows, the element label for groups.
    QStringList addresses;
    QString key; // the parameter key of a parameter row
    int kind = Device;
};

// A group row: "PEQ/2" sorts before "PEQ/10".
class AssignGroupItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

class KXEPrmAssignList : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPrmAssignList)

public:
    // type goes unchanged into every getCptList request.
    KXEPrmAssignList(QWidget* parent, const char* name, int type);
    ~KXEPrmAssignList() override;

    using QTreeWidget::setCurrentItem;
    // Loads the component of a named address ("_7_1_3_0_5_2_") and selects
    // its parameter; a component loaded before keeps its selection state.
    virtual void setCurrentItem(const QString& address);
    virtual QTreeWidgetItem* createComponentItem(QTreeWidgetItem* parent, const QString& label);
    [[nodiscard]] virtual bool isDeviceSelectable() const { return false; }
    [[nodiscard]] virtual bool isAmpSelectable() const { return false; }

    void fillList();
    void fillParameters(QTreeWidgetItem* item, const QStringList& addresses, const QString& selectKey);
    // False unless a parameter row is selected.
    bool selectedParameter(QString& cptAddress, QString& prmKey, QString& label) const;

    // The record of a row, or null.
    [[nodiscard]] const AssignItemInfo* itemInfo(QTreeWidgetItem* item) const;

signals:
    void getCptList(int type, QStringList& list);
    void getParameterList(QString id, QStringList& list);
    void assignParameter(QString id, QString addr);
    void getID(QString addr, QString& id);
    void selectionItem();

public slots:
    virtual void checkSelectionItem(QTreeWidgetItem* item);
    virtual void expandComponent(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Emits selectionItem() for the current, selected row of that kind.
    void checkChosen(QTreeWidgetItem* item, int kind);
    void setItemInfo(QTreeWidgetItem* item, const QStringList& addresses, const QString& key, int kind);
    // The first component row whose addresses hold address, or null.
    [[nodiscard]] QTreeWidgetItem* findComponent(const QString& address) const;

private:
    int m_type;
    QHash<QTreeWidgetItem*, AssignItemInfo> m_items;
};

class KXECptAssignList : public KXEPrmAssignList {
    Q_OBJECT
    Q_DISABLE_COPY(KXECptAssignList)

public:
    KXECptAssignList(QWidget* parent, const char* name, int type);

    using KXEPrmAssignList::setCurrentItem;
    // Selects the component row of a component address.
    void setCurrentItem(const QString& cptAddress) override;
    QTreeWidgetItem* createComponentItem(QTreeWidgetItem* parent, const QString& label) override;
    bool selectedComponent(QString& cptAddress, QString& label) const;

public slots:
    void checkSelectionItem(QTreeWidgetItem* item) override;
};
