#pragma once
// What every row of the link window's trees says about itself, whatever else
// the row class adds: the rows derive from QTreeWidgetItem and from this.

class LinkTreeRow {
public:
    // Row kinds: 0 a link, 1 a device, 2 an amplifier, 3 a component, 4 a
    // member parameter, 5 the "Parameter" group of a component link.
    enum Kind { KindLink = 0, KindDevice = 1, KindAmp = 2, KindComponent = 3, KindParameter = 4, KindGroup = 5 };

    virtual ~LinkTreeRow() = default;
    [[nodiscard]] virtual int rowKind() const = 0;
    // The row belongs to a component-link tree.
    [[nodiscard]] virtual bool inCptTree() const = 0;
};
