#pragma once
// One row of the link window's four trees: a link, a device, an amplifier, a
// component, a member parameter or the "Parameter" group of a component link.
// The row shows its link's state as icons in the state columns, writes a
// member's range texts, and sorts in the trees' own order.
//
// What the fields hold:
// - m_nKind: the row kind (LinkTreeRow::Kind), -1 until set.
// - m_nLinkId and m_nLinkIndex swap roles between the trees: in the parameter
//   trees m_nLinkId is the link number and m_nLinkIndex is 0; in the
//   component trees m_nLinkIndex is the component link (group) number and
//   m_nLinkId the number of the sub-link a member row stands for.
// - m_strDevId, m_strAmpId: braced GUID texts; the null GUID text for an
//   amplifier the row has none of.
// - m_nCptKind holds the memory number of the member within its amplifier,
//   m_nCptIndex the component index (the first word of the member's address),
//   m_strPrmAddress the member's six-part address text.
// - m_nOn (0 off, 1 on), m_nType (0 relative, 1 relative with keep offset,
//   2 absolute), m_nFlags (the value half of the mode word last applied: bits
//   0, 2, 4 and 15), m_bTwoState (the range spans exactly one step),
//   m_nRestrict (0x100 keep offset stays on, 0x200 stays off, 0x400 no
//   absolute; 0x100 and 0x200 together leave absolute only).
// - m_nModelFamily: the family index of a device or amplifier row, -1 none.
//
// Rows are added to their tree or parent only once every field is set, so a
// sorting tree never compares a row that is half made. GUI thread.

#include "LinkTreeRow.h"

#include <QPixmap>
#include <QString>
#include <QTreeWidgetItem>

#include <array>

class QTreeWidget;

class KXEListViewItem : public QTreeWidgetItem, public LinkTreeRow {
public:
    // A top-level device row.
    KXEListViewItem(QTreeWidget* list, const QString& text, const QString& devId, const QString& model, bool cptMode);
    // A child row whose kind follows its parent: an amplifier row under a
    // device row, a device row under a global link row, kind -1 otherwise.
    KXEListViewItem(KXEListViewItem* parent, const QString& text, const QString& guid, const QString& model);
    // A top-level row with every field.
    KXEListViewItem(QTreeWidget* list, const QString& text, int kind, bool global, bool cptMode, int linkId,
                    const QString& devId, const QString& ampId, int cptKind, int cptIndex, const QString& prmAddress,
                    int linkIndex);
    // A child row with every field; the tree flags come from the parent.
    KXEListViewItem(KXEListViewItem* parent, const QString& text, int kind, int linkId, const QString& devId,
                    const QString& ampId, int cptKind, int cptIndex, const QString& prmAddress, int linkIndex);
    ~KXEListViewItem() override;

    [[nodiscard]] int rowKind() const override { return m_nKind; }
    [[nodiscard]] bool inCptTree() const override { return m_bCptMode; }
    // The row that carries its link's state icons: a link row of a parameter
    // tree, a member row of a component tree.
    [[nodiscard]] bool isLinkRow() const;

    // Applies a link mode word: change mask in the upper half, values below.
    void setModeWord(quint32 word);
    void setOn(int on);
    void setType(int type);
    void setRangeTexts(const QString& lower, const QString& upper);
    void setTwoState(bool twoState);
    void setRestrictions(int bits);
    void updatePixmaps();
    // Negative, 0 or positive as this row sorts before, with or after other.
    [[nodiscard]] int compare(const QTreeWidgetItem* other, int column, bool ascending) const;
    bool operator<(const QTreeWidgetItem& other) const override;

    // The image shown in a column (0 to 3); empty when none.
    [[nodiscard]] QString iconName(int column) const;

    // The family index of a model name (exact, case-sensitive), -1 for none.
    [[nodiscard]] static int modelFamily(const QString& model);
    // The program's image of that name through the process-wide pixmap
    // cache; a null pixmap for an empty or unknown name.
    [[nodiscard]] static QPixmap loadPixmap(const QString& name);

    int m_nKind = -1;
    int m_nLinkId = 0;
    QString m_strDevId;
    QString m_strAmpId;
    int m_nCptKind = 0;
    int m_nCptIndex = 0;
    QString m_strPrmAddress;
    int m_nLinkIndex = 0;
    bool m_bGlobal = false;
    bool m_bCptMode = false;
    int m_nOn = 0;
    int m_nType = 0;
    quint32 m_nFlags = 0;
    bool m_bTwoState = false;
    int m_nRestrict = 0;
    int m_nModelFamily = -1;

private:
    [[nodiscard]] QString kindPixmap() const;
    [[nodiscard]] static QString onPixmap(int on);
    [[nodiscard]] QString typePixmap(int type) const;
    [[nodiscard]] QString keepOffsetPixmap(int type) const;
    void showIcon(int column, const QString& name);
    void setFields(const QString& text, int kind, int linkId, const QString& devId, const QString& ampId, int cptKind,
                   int cptIndex, const QString& prmAddress, int linkIndex);
    // The last step of every constructor: the icons, then the row joins its
    // parent (or list) with its fields complete.
    void finish(QTreeWidget* list, KXEListViewItem* parent);

    std::array<QString, 4> m_iconNames;
};
