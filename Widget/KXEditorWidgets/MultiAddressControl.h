#pragma once
// Controls that show or change several parameters at once keep one range
// control per named address here. The owning widget forwards the host's
// description and value-string lists; the control calls the owner back
// (initWidget, currentValueChanged, currentRangeChanged, checkFlags) when
// values, ranges or flags change. Not a QObject; owned by its widget.
//
// Indexed description list (setPrmInfoList): 0 the address's index in the
// address list, 1 to 11 its description list, 12 optional: "1" keeps the
// other addresses' descriptions valid. Without it every control is
// invalidated first, so the owner hears nothing until the whole set arrived.

#include "CustomRangeControl.h"

#include <QMap>
#include <QString>
#include <QStringList>

class KXERangeControlWidget;

class KXEMultiAddressControl {
public:
    explicit KXEMultiAddressControl(KXERangeControlWidget* owner);
    virtual ~KXEMultiAddressControl();
    KXEMultiAddressControl(const KXEMultiAddressControl&) = delete;
    KXEMultiAddressControl& operator=(const KXEMultiAddressControl&) = delete;

    // The addresses of a "/"-joined text (empty parts dropped). The owner is
    // not told.
    virtual void setNamedAddress(const QString& text);
    // The description of the first address.
    virtual void setPrmInfo(const QStringList& info);
    virtual void setPrmInfoList(const QStringList& list);
    // Routed by entry 0; a list for an address not held is ignored.
    virtual void setValueStr(const QStringList& list);

    // The control of the address at index; null past the end.
    [[nodiscard]] CustomRangeControl* rangeControlAt(int index);
    [[nodiscard]] const QStringList& addressList() const { return m_addresses; }
    [[nodiscard]] int count() const { return m_controls.size(); }

    // True for an empty map.
    [[nodiscard]] bool allAtTop() const;
    [[nodiscard]] bool allAtBottom() const;
    [[nodiscard]] bool allValid() const;
    void invalidateAll();
    // Access mode for the shared current role: 2 when any control hides, else
    // 1 when any is read only, else 0.
    [[nodiscard]] int roleState() const;

protected:
    // Creates the address's control when missing.
    CustomRangeControl& entryFor(const QString& address);
    void clearAll();

    KXERangeControlWidget* m_owner;
    QStringList m_addresses;
    // Iterated in the text order of the addresses.
    QMap<QString, CustomRangeControl> m_controls;
};

class KXEGroupAddressControl : public KXEMultiAddressControl {
public:
    explicit KXEGroupAddressControl(KXERangeControlWidget* owner);

    // Each entry a ","-joined list of addresses. An equal list changes
    // nothing; otherwise the map is rebuilt, the stride is reset to 1 and the
    // owner's own named address becomes every address joined by "/".
    virtual void setNamedAddressList(const QStringList& list);
    virtual void setTemplateNamedID(const QString& id);
    virtual void setLinkID(int id);
    virtual void setGroupID(const QString& id);
    // Applies the description to every address of the column; the rows
    // visited.
    virtual int setColumnPrmInfo(int column, const QStringList& info);

    [[nodiscard]] const QStringList& namedAddressList() const { return m_namedAddressList; }
    [[nodiscard]] const QString& templateNamedID() const { return m_templateNamedID; }
    [[nodiscard]] int linkID() const { return m_linkID; }
    [[nodiscard]] const QString& groupID() const { return m_groupID; }
    [[nodiscard]] int columnStride() const { return m_columnStride; }
    void setColumnStride(int stride) { m_columnStride = stride; }

    // Column c holds the addresses at c + stride * k; addresses without a
    // control are skipped.
    [[nodiscard]] bool columnAtBottom(int column) const;
    [[nodiscard]] bool columnAtTop(int column) const;
    // True also for a column without any control.
    [[nodiscard]] bool isColumnDisabled(int column) const;
    [[nodiscard]] int columnState(int column) const;

    // Over column c, or over the whole map in its order for c < 0. Ties go to
    // the first control.
    [[nodiscard]] const CustomRangeControl* minValueControl(int column) const;
    [[nodiscard]] const CustomRangeControl* maxValueControl(int column) const;
    // Always include 0.
    [[nodiscard]] int minRangeMinimum(int column) const;
    [[nodiscard]] int maxRangeMaximum(int column) const;

private:
    [[nodiscard]] QList<const CustomRangeControl*> columnControls(int column) const;
    [[nodiscard]] QList<const CustomRangeControl*> controlsOf(int column) const;

    QStringList m_namedAddressList;
    QString m_templateNamedID;
    int m_linkID = 0;
    QString m_groupID;
    int m_columnStride = 1;
};
