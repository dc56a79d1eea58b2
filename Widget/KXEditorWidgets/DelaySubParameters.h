#pragma once
// The three sub-parameters of a delay control (the delay fader and the delay
// dial): parameters of the delay's own component that say how the delay is
// shown and stepped, the third (index 2) being the delay unit 0 to 5 of
// DelayUnits.h.
//
// The host names them in the control's "namedAddressList": three addresses
// joined by ",", each written without the component's field ("_7_0_0_4_");
// their descriptors arrive one at a time through "prmInfoList" (entry 0 the
// index, entries 1 to 11 the descriptor) and their values as value-string
// lists whose address carries the component's field ("_0_7_0_0_4_").
//
// GUI thread only, as its control.

#include "CustomRangeControl.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class DelaySubParameters {
public:
    static constexpr int kCount = 3;
    // The sub-parameter that carries the unit.
    static constexpr int kUnitIndex = 2;

    DelaySubParameters() = default;
    DelaySubParameters(const DelaySubParameters&) = delete;
    DelaySubParameters& operator=(const DelaySubParameters&) = delete;

    [[nodiscard]] const QString& addressList() const { return m_list; }
    // The i-th address as the list gives it; empty past the list's end.
    [[nodiscard]] QString address(int index) const { return m_addresses.value(index); }
    // Stores the list and makes three new, empty ranges; false, nothing
    // changed, when it equals the stored one. A list of other than three
    // addresses is logged for owner (a class name) and taken all the same.
    bool setAddressList(const QString& list, const char* owner);
    // Appends field and "_" to every address and rebuilds the list from them.
    void appendField(const QString& field);

    // Null before an address list was set, or past the third.
    [[nodiscard]] const CustomRangeControl* range(int index) const;
    // The unit that sub-parameter 2 holds when it carries one (value type 5);
    // none before then.
    [[nodiscard]] std::optional<int> unit() const;

    // Applies one indexed descriptor to its range, addressed as ownerAddress's
    // first field followed by its own address. The index, or -1 when there
    // are no ranges yet or entry 0 is not an index 0 to 2.
    int applyDescriptor(const QStringList& list, const QString& ownerAddress);
    // Hands a value-string list to the sub-parameter it names, when that has
    // a value and the list's value text differs from it. True when a value
    // was handed on; a list for no sub-parameter, or one repeating the value,
    // changes nothing.
    bool applyValueStr(const QStringList& info);

private:
    QString m_list;
    QStringList m_addresses;
    std::unique_ptr<std::array<CustomRangeControl, kCount>> m_ranges;
};
