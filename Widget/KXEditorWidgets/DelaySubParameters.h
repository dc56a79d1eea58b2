#pragma once
// The three sub-parameters of a delay control (the delay fader and the delay
// number box): their addresses, written without the component's field and
// joined by ",", and one range per sub-parameter; the third carries the
// delay unit 0 to 5 of DelayUnits.h. Owned by its control; GUI thread only.

#include "CustomRangeControl.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class KXEDelaySubParameters {
public:
    static constexpr int kCount = 3;
    // The sub-parameter that carries the unit.
    static constexpr int kUnitIndex = 2;

    // A new list replaces the ranges with three empty ones; a list of other
    // than three addresses is logged under the owner's class name and kept.
    // False when the list is the one held.
    bool setList(const QString& list, Qt::SplitBehavior split, const char* ownerClass);
    [[nodiscard]] const QString& list() const { return m_list; }
    [[nodiscard]] const QStringList& addresses() const { return m_addresses; }
    // Appends a channel part to every address (a control copied to another
    // channel); the list follows.
    void appendToAddresses(const QString& part);
    [[nodiscard]] bool hasRanges() const { return m_ranges != nullptr; }
    // Null without ranges or past the third.
    [[nodiscard]] const CustomRangeControl* range(int index) const;

    // list[0] the index 0 to 2, list[1] to list[11] its descriptor; the
    // range is named after the owner's first address field. The index
    // applied, or -1 when nothing was.
    int setPrmInfoList(const QStringList& list, const QString& ownerAddress);
    // A value-string list of a sub-address: true when the range of the first
    // matching address that holds a value took a value that the owner's
    // formatting shows differently.
    bool setValueStr(const QStringList& info);

private:
    QString m_list;
    QStringList m_addresses;
    std::unique_ptr<std::array<CustomRangeControl, kCount>> m_ranges;
};
