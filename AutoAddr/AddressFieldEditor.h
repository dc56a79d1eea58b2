#pragma once
// The address fields of the address server's dialog without their widgets:
// the texts of the start, end, mirror and mask fields, the octet values kept
// for them, and where the focus goes. The start octets (1001 to 1004) and the
// end octet (1022) correct themselves by the class of the first octet.
//
// Writing a text runs the field's change handling whether the user typed it
// or code wrote it, and the rules write texts of their own, which run the
// handling of those fields in turn.

#include <QMap>
#include <QString>

#include <array>

class AddressFieldEditor {
public:
    // The dialog's control ids.
    enum Field : int {
        NoField = 0,
        Start1 = 1001,
        Start2 = 1002,
        Start3 = 1003,
        Start4 = 1004,
        Mask1 = 1006,
        Mask2 = 1007,
        Mask3 = 1008,
        Mask4 = 1009,
        Mirror1 = 1019,
        Mirror2 = 1020,
        Mirror3 = 1021,
        EndLast = 1022,
    };

    AddressFieldEditor();

    // The field's text as it stands after its change handling.
    void setText(int field, const QString& text);
    // The field lost the focus.
    void leave(int field);
    // The user put the focus into a field (no rule runs).
    void enter(int field);
    // An adapter's address and mask (host byte order) go into the fields:
    // the first three start octets, "1", the end octet "253" and the mask.
    void loadAdapter(quint32 address, quint32 mask);

    [[nodiscard]] QString text(int field) const { return m_texts.value(field); }
    // o1 to o4 by number 1 to 4.
    [[nodiscard]] int octet(int number) const { return m_octets.at(number - 1); }
    [[nodiscard]] int endOctet() const { return m_end; }
    // o1 in the high byte, o4 in the low byte.
    [[nodiscard]] quint32 previousValues() const { return m_previous; }
    [[nodiscard]] int focus() const { return m_focus; }
    // True when the focus field's text is selected as a whole, false when
    // the caret stands at its end.
    [[nodiscard]] bool selected() const { return m_selected; }
    // Every field whose text the editor holds.
    [[nodiscard]] static const std::array<int, 12>& fields();

private:
    void changeStartOctet(int field);
    void changeFourthOctet();
    void changeEndOctet();
    void applyRules(int field);
    void write(int field, int value);
    void moveFocus(int field);
    void storePrevious(int number, int value);
    [[nodiscard]] int previous(int number) const;

    QMap<int, QString> m_texts;
    std::array<int, 4> m_octets{};
    int m_end = 0;
    quint32 m_previous = 0xFFFFFFFF;
    int m_focus = NoField;
    bool m_selected = false;
    // Rules write fields whose handling writes fields again; this caps how
    // deep that goes, should a combination of values ever chase itself.
    int m_depth = 0;
};
