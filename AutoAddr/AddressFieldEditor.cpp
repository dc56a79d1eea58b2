/*
 * Keeps the texts and numbers of an address form consistent while they are being edited. Text
 * enters through setText, which stores it and hands it to the handler for that kind of field; the
 * handler strips non-digits, limits the value, stores the octet and, for start octets, consults
 * the rule table. A matching rule writes through write, which calls setText again, so handlers
 * nest and must reread the shared octets and texts after each such call. Checks that would disturb
 * typing, such as filling blanks or an end below the start, wait until leave.
 */
#include "AddressFieldEditor.h"

namespace {

// Classes of the first octet, as the change rules split them; A127 and
// ANot127 narrow class A by whether o1 is 127.
enum class OctetClass { A, A127, ANot127, B, C };

// Splits at 127 and 191: 127 gives A, 128 gives B, 192 gives C. Everything above 191 counts as C,
// including the 224 that leave can pass for a first octet of 223.
OctetClass classOf(int o1)
{
    if (o1 <= 127)
        return OctetClass::A;
    return o1 <= 191 ? OctetClass::B : OctetClass::C;
}

// classOf yields just A, B or C, so the two narrowed classes need their own cases. A rule for
// plain A also matches 127.
bool classMatches(OctetClass rule, int o1)
{
    const OctetClass actual = classOf(o1);
    switch (rule) {
    case OctetClass::A127:
        return actual == OctetClass::A && o1 == 127;
    case OctetClass::ANot127:
        return actual == OctetClass::A && o1 != 127;
    default:
        return actual == rule;
    }
}

using Octets = std::array<int, 4>;

// One row of the rules that run after a start octet changed: when the class
// and the condition hold, octet `target` (1 to 4) becomes `value`, and the end
// octet becomes `endValue` when it equals `endWhen` (-1: the end stays).
struct FieldRule {
    // A control id, whereas target counts octets from 1; startField converts between them.
    int field;
    OctetClass octetClass;
    // The array is zero-based, so o[1] is the second octet; e is the end octet.
    bool (*condition)(const Octets& o, int e);
    int target;
    int value;
    int endWhen;
    int endValue;
};

bool o2o3Zero(const Octets& o, int)
{
    return o[1] == 0 && o[2] == 0;
}
bool o2o3o4Zero(const Octets& o, int)
{
    return o[1] == 0 && o[2] == 0 && o[3] == 0;
}
bool o2o3o4Full(const Octets& o, int)
{
    return o[1] == 255 && o[2] == 255 && o[3] == 255;
}
bool o3o4Zero(const Octets& o, int)
{
    return o[2] == 0 && o[3] == 0;
}
bool o3o4Full(const Octets& o, int)
{
    return o[2] == 255 && o[3] == 255;
}
bool o3FullAndO4OrEndFull(const Octets& o, int e)
{
    return o[2] == 255 && (o[3] == 255 || e == 255);
}
bool o4Zero(const Octets& o, int)
{
    return o[3] == 0;
}
bool o4Full(const Octets& o, int)
{
    return o[3] == 255;
}

using F = AddressFieldEditor;
using C = OctetClass;
// The first row that holds for the changed field applies.
const FieldRule fieldRules[] = {
    {F::Start1, C::A127, o2o3Zero, 1, 126, -1, 0},
    {F::Start1, C::ANot127, o2o3o4Zero, 4, 1, 0, 1},
    {F::Start1, C::B, o3o4Full, 1, 10, -1, 0},
    {F::Start1, C::B, o3o4Zero, 4, 1, 0, 1},
    {F::Start1, C::C, o4Full, 1, 172, -1, 0},
    {F::Start1, C::C, o4Zero, 4, 1, 0, 1},
    {F::Start2, C::A127, o2o3Zero, 2, 1, -1, 0},
    {F::Start2, C::ANot127, o2o3o4Zero, 2, 1, -1, 0},
    {F::Start2, C::ANot127, o2o3o4Full, 2, 254, -1, 0},
    {F::Start3, C::A127, o2o3Zero, 3, 1, -1, 0},
    {F::Start3, C::ANot127, o2o3o4Zero, 3, 1, -1, 0},
    {F::Start3, C::ANot127, o2o3o4Full, 3, 254, -1, 0},
    {F::Start3, C::B, o3o4Zero, 3, 1, -1, 0},
    {F::Start3, C::B, o3FullAndO4OrEndFull, 3, 254, -1, 0},
    {F::Start4, C::A, o2o3o4Zero, 4, 1, -1, 0},
    {F::Start4, C::A, o2o3o4Full, 4, 254, 255, 254},
    {F::Start4, C::B, o3o4Zero, 4, 1, -1, 0},
    {F::Start4, C::B, o3o4Full, 4, 254, -1, 0},
    {F::Start4, C::C, o4Zero, 4, 1, -1, 0},
    {F::Start4, C::C, o4Full, 4, 254, -1, 0},
};

// Counts nested setText calls. At the limit a text is still stored, but its handler no longer
// runs.
constexpr int maxDepth = 16;

// The position of the first character that is not a decimal digit, or -1.
qsizetype firstNonDigit(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return i;
    }
    return -1;
}

// The leading decimal number; 0 when there is none. Long digit runs stay
// above every limit the fields apply instead of overflowing.
int leadingNumber(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Capped at each digit, so the largest intermediate is 1000009, which fits an int;
        // "99999999999" gives 100000.
        value = qMin(value * 10 + (c.unicode() - '0'), 100000);
    }
    return value;
}

// Relies on the four start ids being consecutive: number 2 gives 1002.
int startField(int number)
{
    return F::Start1 + number - 1;
}

} // namespace

AddressFieldEditor::AddressFieldEditor()
{
    // Seeds an entry for each field, because setText and enter use the map's keys to recognise
    // valid ids.
    for (int field : fields())
        m_texts.insert(field, QString());
}

const std::array<int, 12>& AddressFieldEditor::fields()
{
    // The ids have gaps, so they are listed instead of being counted through.
    static const std::array<int, 12> all = {Start1, Start2, Start3,  Start4,  Mask1,   Mask2,
                                            Mask3,  Mask4,  Mirror1, Mirror2, Mirror3, EndLast};
    return all;
}

void AddressFieldEditor::setText(int field, const QString& text)
{
    if (!m_texts.contains(field))
        return;
    // Stored before the handler runs, since handlers read the map. Mask and mirror fields have no
    // handler and keep the text as given.
    m_texts[field] = text;
    if (m_depth >= maxDepth)
        return;
    ++m_depth;
    if (field >= Start1 && field <= Start3)
        changeStartOctet(field);
    else if (field == Start4)
        changeFourthOctet();
    else if (field == EndLast)
        changeEndOctet();
    --m_depth;
}

// Typing "10." stores "10" through a nested call, then this outer call sees the dot it noted
// earlier and moves the focus on. Typing "300" into the first field becomes "223" the same way.
void AddressFieldEditor::changeStartOctet(int field)
{
    const int number = field - Start1 + 1;
    const QString typed = m_texts.value(field);
    const qsizetype at = firstNonDigit(typed);
    // Noted before the text is cut, because the dot is gone afterwards.
    const bool dot = typed.contains(QLatin1Char('.'));
    // A leading dot, as when it replaces the selected text, brings back the last stored octet. In
    // an untouched first field that is 255, which the limit then turns into 223.
    if (at == 0 && typed.at(0) == QLatin1Char('.'))
        setText(field, QString::number(previous(number)));
    else if (at >= 0)
        setText(field, typed.left(at));

    const QString text = m_texts.value(field);
    int v = leadingNumber(text);
    const int limited = field == Start1 ? qBound(1, v, 223) : qMin(v, 255);
    // A blank field stays blank while its octet becomes 1 for the first field and 0 for the
    // others; leave fills in the text.
    if (limited != v && !text.isEmpty()) {
        setText(field, QString::number(limited));
    } else {
        // The rules read the octets, so the new value must be in place first.
        m_octets[number - 1] = limited;
        applyRules(field);
    }
    // Read back because a rule may have replaced it: 127 with second and third octets 0 becomes
    // 126.
    v = m_octets[number - 1];
    storePrevious(number, v);

    const QString now = m_texts.value(field);
    if (now.size() >= 3 || dot)
        moveFocus(field + 1);
    else if (m_focus == field)
        m_selected = false;
    // Written directly into the map; no handling runs for a mirror.
    m_texts[Mirror1 + number - 1] = now;
}

// Unlike the first three octets, a blank text leaves the stored octet unchanged. After a
// correction the nested call has done all the work, so the outer one returns. In class C, "300"
// becomes "255" and the rules then make it "254".
void AddressFieldEditor::changeFourthOctet()
{
    const QString typed = m_texts.value(Start4);
    if (const qsizetype at = firstNonDigit(typed); at >= 0) {
        setText(Start4, typed.left(at));
        return;
    }
    if (typed.isEmpty())
        return;
    const int v = leadingNumber(typed);
    if (v > 255) {
        setText(Start4, QStringLiteral("255"));
        return;
    }
    m_octets[3] = v;
    applyRules(Start4);
    // Raises the end along with the start: with end 20, typing 50 sets both to 50. A higher end is
    // left alone.
    if (m_end < m_octets[3]) {
        m_end = m_octets[3];
        setText(EndLast, m_texts.value(Start4));
    }
    storePrevious(4, m_octets[3]);
    if (m_focus == Start4)
        m_selected = false;
}

// Checks digits and the upper limit but does not compare with the start octet, so typing "2" on
// the way to "200" is not corrected midway; leave makes that comparison.
void AddressFieldEditor::changeEndOctet()
{
    const QString typed = m_texts.value(EndLast);
    if (const qsizetype at = firstNonDigit(typed); at >= 0) {
        setText(EndLast, typed.left(at));
        return;
    }
    if (typed.isEmpty())
        return;
    const int v = leadingNumber(typed);
    if (v > 255) {
        setText(EndLast, QStringLiteral("255"));
        return;
    }
    m_end = v;
    if (m_focus == EndLast)
        m_selected = false;
}

void AddressFieldEditor::applyRules(int field)
{
    for (const FieldRule& rule : fieldRules) {
        if (rule.field != field || !classMatches(rule.octetClass, m_octets[0]) || !rule.condition(m_octets, m_end))
            continue;
        write(startField(rule.target), rule.value);
        if (rule.endWhen >= 0 && m_end == rule.endWhen)
            write(EndLast, rule.endValue);
        // Stops at the first match; the nested writes have already applied the rules for the
        // fields they changed.
        return;
    }
}

// Sets the number as well as the text, so the two agree even when the depth limit keeps the
// handler from running.
void AddressFieldEditor::write(int field, int value)
{
    if (field == EndLast)
        m_end = value;
    else
        m_octets[field - Start1] = value;
    setText(field, QString::number(value));
}

void AddressFieldEditor::moveFocus(int field)
{
    // The old field is left before the new focus is set, because leave clears the focus when its
    // field holds it.
    if (m_focus != field && m_focus != NoField)
        leave(m_focus);
    m_focus = field;
    m_selected = true;
}

// Does not call leave for the field that had the focus. An unknown id results in no focus.
void AddressFieldEditor::enter(int field)
{
    m_focus = m_texts.contains(field) ? field : int(NoField);
    m_selected = false;
}

void AddressFieldEditor::leave(int field)
{
    const bool empty = m_texts.value(field).isEmpty();
    if (field == Start1 && empty) {
        setText(Start1, QStringLiteral("1"));
        m_octets[0] = 1;
        storePrevious(1, 0);
    } else if (field >= Start2 && field <= Start4 && empty) {
        setText(field, QStringLiteral("0"));
        m_octets[field - Start1] = 0;
        storePrevious(field - Start1 + 1, 0);
    } else if (field == EndLast) {
        const auto copyStart4 = [this] {
            // Set here as well because the fourth field may be blank, and changeEndOctet returns
            // early on blank text.
            m_end = m_octets[3];
            setText(EndLast, m_texts.value(Start4));
        };
        // Unlike the change rules, the class here is that of o1 + 1.
        const OctetClass octetClass = classOf(m_octets[0] + 1);
        if (empty)
            copyStart4();
        else if (octetClass == OctetClass::A && m_octets[1] == 255 && m_octets[2] == 255 && m_end == 255)
            write(EndLast, 254);
        else if (octetClass == OctetClass::B && m_octets[2] == 255 && m_end == 255)
            write(EndLast, 254);
        else if (m_end < m_octets[3])
            copyStart4();
        else if (octetClass == OctetClass::C && m_end == 255)
            write(EndLast, 254);
    }
    if (m_focus == field) {
        m_focus = NoField;
        m_selected = false;
    }
}

void AddressFieldEditor::loadAdapter(quint32 address, quint32 mask)
{
    for (int number = 1; number <= 3; ++number)
        setText(startField(number), QString::number((address >> (32 - 8 * number)) & 0xFF));
    setText(Start4, QStringLiteral("1"));
    setText(EndLast, QStringLiteral("253"));
    // Mask octets bypass setText, as no rule concerns them.
    for (int number = 1; number <= 4; ++number)
        m_texts[Mask1 + number - 1] = QString::number((mask >> (32 - 8 * number)) & 0xFF);
}

void AddressFieldEditor::storePrevious(int number, int value)
{
    // Number 1 shifts by 24 and number 4 by 0. Storing 168 for number 2 replaces bits 16 to 23 and
    // leaves the other octets alone.
    const int shift = 32 - 8 * number;
    m_previous = (m_previous & ~(0xFFu << shift)) | (quint32(value & 0xFF) << shift);
}

// Gives 255 for an octet that was never stored, since the packed value starts with all bits set.
int AddressFieldEditor::previous(int number) const
{
    return int((m_previous >> (32 - 8 * number)) & 0xFF);
}
