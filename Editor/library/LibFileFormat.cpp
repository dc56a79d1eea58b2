/*
 * Reads and writes the XML of component libraries and holds the rules for protection levels and
 * store file names. Writer and reader mirror each other around a ModTable: for an address listed
 * with type "0" the table's number is subtracted on writing and added on reading, and for type "1"
 * the value is written empty and taken from the table on reading. Levels occur in three forms, a
 * bit mask, a slash-separated text and a packed integer with the protect flag. Text values own COM
 * memory, which must be released exactly once.
 */
#include "LibFileFormat.h"

#include "ComRuntime.h"
#include "DesignerAddress.h"
#include "LibraryXmlNames.h"
#include "PrmValText.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

namespace LibFile {

namespace {

const QString kOwnRoot = QLatin1String(LibraryXml::Root);
const QString kForeignRoot = QLatin1String(LibraryXml::ForeignRoot);
const QString kComponent = QLatin1String(LibraryXml::Component);
const QString kParameter = QLatin1String(LibraryXml::Parameter);
const QString kValueType = QLatin1String(LibraryXml::ValueType);
const QString kValue = QLatin1String(LibraryXml::Value);

// A level out of range becomes 0, not the nearest valid one: 5 gives 0. This keeps each level
// within its two bits in packStoreChoice.
int clampLevel(int level)
{
    return level >= 0 && level <= 2 ? level : 0;
}

// Adds (sign 1) or subtracts (sign -1) delta at the value's own width; a text
// value is left as it is.
void shiftValue(KXPRM_VAL* value, const KXPRM_VAL& delta, int sign)
{
    // Both operands are read through the union member that value's type selects, so delta must
    // have been parsed with that same type. Integer results wrap at their width: an 8-bit 250 plus
    // 10 gives 4, and 4 minus 10 gives 250 again, so the shifts of writer and reader cancel out.
    switch (value->type) {
    case KXPrmType::Int8:
    case KXPrmType::UInt8:
    case KXPrmType::Bits8:
        value->value.u8 = BYTE(value->value.u8 + sign * delta.value.u8);
        break;
    case KXPrmType::Int16:
    case KXPrmType::UInt16:
    case KXPrmType::Bits16:
        value->value.u16 = WORD(value->value.u16 + sign * delta.value.u16);
        break;
    case KXPrmType::Int32:
    case KXPrmType::UInt32:
    case KXPrmType::Bits32:
        // DWORD(-1) is the largest 32-bit number, and multiplying by it subtracts modulo 2 to the
        // power of 32 without signed overflow.
        value->value.u32 = DWORD(value->value.u32 + DWORD(sign) * delta.value.u32);
        break;
    case KXPrmType::Float:
        value->value.f += float(sign) * delta.value.f;
        break;
    case KXPrmType::Double:
        value->value.d += double(sign) * delta.value.d;
        break;
    default:
        break;
    }
}

void freeText(KXPRM_VAL* value)
{
    // The type is tested first because str shares its storage with the numbers. Clearing the
    // pointer makes a second call harmless.
    if (value->type == KXPrmType::Text && value->value.str) {
        CoTaskMemFree(value->value.str);
        value->value.str = nullptr;
    }
}

// A table value text parsed with the parameter's type; false when the type is
// invalid. Never a text value: those are not shifted.
bool tableValue(const QString& text, DWORD type, KXPRM_VAL* out)
{
    *out = KXPRM_VAL{};
    // stringToPrmVal gets the wanted type through the value itself, so the type has to be set
    // before the call.
    out->type = type;
    if (type == KXPrmType::Text)
        return false;
    return stringToPrmVal(text, out);
}

// One ModTable text split at its first slash; later slashes stay in the value.
struct ModEntry {
    QString type;
    QString value;
};

bool modEntryOf(const ModTable& table, const QString& address, ModEntry* entry)
{
    const auto it = table.constFind(address);
    if (it == table.constEnd())
        return false;
    // "0/12" gives type "0" and value "12", and "1" alone gives type "1" with an empty value. A
    // text that starts with a slash has no type and counts as not listed.
    const int slash = it->indexOf(QLatin1Char('/'));
    entry->type = slash < 0 ? *it : it->left(slash);
    entry->value = slash < 0 ? QString() : it->mid(slash + 1);
    return !entry->type.isEmpty();
}

// "7/1/2/3/4/5" passes; "7/1//3/4/5" has six parts too but fails, because an empty part is no
// number.
bool sixNumbers(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('/'));
    if (parts.size() != 6)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        part.toUInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

DWORD packProtectionMask(const Levels& levels)
{
    DWORD mask = 0;
    for (int i = 0; i < 3; ++i) {
        // Two bits for each category, the first category lowest: level 1 is binary 01 and level 2
        // is 11. Levels 0, 1 and 2 give 0 + 4 + 48 = 52.
        const DWORD bits = levels[size_t(i)] == 1 ? 1u : levels[size_t(i)] == 2 ? 3u : 0u;
        mask |= bits << (2 * i);
    }
    return mask;
}

Levels unpackProtectionMask(DWORD mask)
{
    Levels levels{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const DWORD bits = (mask >> (2 * i)) & 3u;
        // The pattern binary 10 is never produced by packProtectionMask and reads as level 0.
        levels[size_t(i)] = bits == 1 ? 1 : bits == 3 ? 2 : 0;
    }
    return levels;
}

QString levelsText(const Levels& levels)
{
    return QStringLiteral("%1/%2/%3").arg(levels[0]).arg(levels[1]).arg(levels[2]);
}

Levels levelsFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    Levels levels{0, 0, 0};
    // Parts that are missing or not numeric give 0. Numbers out of range are kept, so "1/5" gives
    // 1, 5 and 0; both pack functions later turn such a level into 0.
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        levels[size_t(i)] = parts[i].toInt();
    return levels;
}

QString writeLibraryXml(const Levels& levels, const QString& databaseName, const QString& typeName,
                        const QVector<Parameter>& parameters, const ModTable& table)
{
    QDomDocument document;
    QDomElement root = document.createElement(kOwnRoot);
    root.setAttribute(QLatin1String(LibraryXml::Version), QStringLiteral("1.0.0"));
    root.setAttribute(QLatin1String(LibraryXml::Mask), levelsText(levels));
    document.appendChild(root);
    QDomElement component = document.createElement(kComponent);
    component.setAttribute(QLatin1String(LibraryXml::Name), databaseName + QLatin1Char('/') + typeName);
    root.appendChild(component);
    for (const Parameter& parameter : parameters) {
        QDomElement element = document.createElement(kParameter);
        // The first part, the component's number, is dropped: "7/1/2/3/4/5" is stored as
        // "1/2/3/4/5". The reader puts its own componentNumber in front, so a library can be
        // loaded into another component.
        const int slash = parameter.address.indexOf(QLatin1Char('/'));
        element.setAttribute(QLatin1String(LibraryXml::Address),
                             slash < 0 ? QString() : parameter.address.mid(slash + 1));
        // The type has to come before the value, because the reader skips a value for which it has
        // read no type yet.
        QDomElement type = document.createElement(kValueType);
        type.appendChild(document.createTextNode(QString::number(parameter.value.type)));
        element.appendChild(type);
        QDomElement value = document.createElement(kValue);
        QString text;
        ModEntry entry;
        // An address that is not listed stores its full value. Type "0" stores the distance from
        // the table's number, so 15 with a table value of 12 is written as "3". In the remaining
        // cases, a text parameter of type "0" among them, the value element stays empty.
        if (!modEntryOf(table, parameter.address, &entry)) {
            text = prmValToString(parameter.value);
        } else if (entry.type == QLatin1String("0")) {
            KXPRM_VAL base{};
            if (tableValue(entry.value, parameter.value.type, &base)) {
                // The shift works on a copy, as the caller's parameter must not change. Text
                // values never get here, since tableValue refuses them.
                KXPRM_VAL relative = parameter.value;
                shiftValue(&relative, base, -1);
                text = prmValToString(relative);
            }
        }
        if (!text.isEmpty())
            value.appendChild(document.createTextNode(text));
        element.appendChild(value);
        component.appendChild(element);
    }
    return document.toString(1);
}

Content::~Content()
{
    // Once a parameter has been appended, its text belongs to this Content, and nothing else here
    // releases it.
    for (Component& component : components)
        for (Parameter& parameter : component.parameters)
            freeText(&parameter.value);
}

Content readLibraryXml(const QString& text, const QString& componentNumber, const ModTable& table)
{
    Content content;
    QDomDocument document;
    if (!setXmlContent(document, text, nullptr, nullptr, nullptr, libraryXmlLimits))
        return content;
    const QDomElement root = document.documentElement();
    content.root = root.tagName() == kOwnRoot       ? Root::Own
                   : root.tagName() == kForeignRoot ? Root::Foreign
                                                    : Root::Other;
    if (content.root == Root::Other)
        return content;
    const bool foreign = content.root == Root::Foreign;
    const QString mask = root.attribute(QLatin1String(LibraryXml::Mask));
    // hasMask tells a library without levels from one whose levels are all 0.
    if (!mask.isEmpty()) {
        content.hasMask = true;
        content.levels = levelsFromText(mask);
    }
    for (QDomElement element = root.firstChildElement(kComponent); !element.isNull();
         element = element.nextSiblingElement(kComponent)) {
        const QString name = element.attribute(QLatin1String(LibraryXml::Name));
        if (name.isEmpty())
            continue;
        Component component;
        // Splits the "database/type" name the writer composed; anything after a second slash is
        // ignored.
        component.databaseName = name.section(QLatin1Char('/'), 0, 0);
        component.typeName = name.section(QLatin1Char('/'), 1, 1);
        for (QDomElement prm = element.firstChildElement(kParameter); !prm.isNull();
             prm = prm.nextSiblingElement(kParameter)) {
            // A foreign address uses underscores: "1_2_3" is rejoined as "1/2/3" and then
            // translated. A parameter whose address cannot be translated is left out.
            QString address = prm.attribute(QLatin1String(LibraryXml::Address));
            if (address.isEmpty())
                continue;
            // A designer's library numbers as the designer does.
            if (foreign
                && !designerToProgramAddress(
                    address.split(QLatin1Char('_'), Qt::SkipEmptyParts).join(QLatin1Char('/')), address))
                continue;
            address = componentNumber + QLatin1Char('/') + address;
            // Checked with the component's number in front, so a malformed componentNumber leaves
            // out every parameter.
            if (!sixNumbers(address))
                continue;
            ModEntry entry;
            const bool listed = modEntryOf(table, address, &entry);
            KXPRM_VAL value{};
            bool typeRead = false;
            // Children are taken in document order: a type applies to the values after it, and
            // each value that parses adds a parameter of its own.
            for (QDomElement child = prm.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
                if (child.tagName() == kValueType) {
                    value.type = child.text().toUInt();
                    typeRead = true;
                } else if (child.tagName() == kValue && typeRead) {
                    freeText(&value);
                    // A value that does not parse adds no parameter, even when the table lists its
                    // address.
                    if (!stringToPrmVal(child.text(), &value))
                        continue;
                    // Undoes the writer's subtraction: a stored 3 with a table value of 12 becomes
                    // 15.
                    if (listed && entry.type == QLatin1String("0")) {
                        KXPRM_VAL base{};
                        if (tableValue(entry.value, value.type, &base))
                            shiftValue(&value, base, 1);
                    } else if (listed && entry.type == QLatin1String("1") && value.type != KXPrmType::Text) {
                        // The table's value replaces the one from the file. Text is excluded, so a
                        // string already held is not overwritten.
                        stringToPrmVal(entry.value, &value);
                    }
                    component.parameters.append({address, value});
                    // The appended parameter now owns any text. The local value is emptied so that
                    // freeText cannot release that text a second time, but it keeps the type for a
                    // further value element.
                    value = KXPRM_VAL{};
                    value.type = component.parameters.last().value.type;
                }
            }
            freeText(&value);
        }
        content.components.append(std::move(component));
    }
    return content;
}

bool componentMatches(const Component& inFile, const QString& databaseName, const QString& typeName, bool foreign)
{
    if (inFile.typeName != typeName)
        return false;
    if (inFile.databaseName == databaseName)
        return true;
    // For a foreign library a database name that merely starts with "PEQ" is enough, so "PEQ8" in
    // the file matches "PEQ" when the type names are equal.
    return foreign && databaseName == QLatin1String("PEQ") && inFile.databaseName.startsWith(QLatin1String("PEQ"));
}

int packStoreChoice(bool protect, const Levels& levels)
{
    // Here the first category has the highest bits, the reverse of the mask. Protection with
    // levels 2, 0 and 1 gives 64 + 32 + 0 + 1 = 97. The levels alone reach at most 42, so 64 or
    // more always means protection.
    return (protect ? 64 : 0) | (clampLevel(levels[0]) << 4) | (clampLevel(levels[1]) << 2) | clampLevel(levels[2]);
}

void unpackStoreChoice(int packed, bool* protect, Levels* levels)
{
    *protect = packed >= 64;
    *levels = {(packed >> 4) & 3, (packed >> 2) & 3, packed & 3};
}

QString storeBasePath(const QString& chosen, int mode, bool protect)
{
    // An ending is removed, in any letter case, only when the mode writes that kind of file. In
    // mode 2 "amp.cep" therefore keeps its ending, and the target becomes "amp.cep.ce2".
    const QString tail = chosen.right(4).toLower();
    if (tail == QLatin1String(".ce2") && mode != 1)
        return chosen.left(chosen.size() - 4);
    if (tail == QLatin1String(".cep") && (mode == 1 || (mode == 0 && protect)))
        return chosen.left(chosen.size() - 4);
    return chosen;
}

QStringList storeTargets(const QString& basePath, int mode, bool protect)
{
    const QString ce2 = basePath + QStringLiteral(".ce2");
    const QString cep = basePath + QStringLiteral(".cep");
    // Any mode other than 0 and 1 gives the ".ce2" file alone, as does mode 0 without protection.
    if (mode == 1)
        return {cep};
    if (mode == 0 && protect)
        return {ce2, cep};
    return {ce2};
}

} // namespace LibFile
