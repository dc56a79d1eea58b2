#pragma once
// The component library file as text: the XML that the library manager writes
// for one component and reads back, the protection masks it carries and the
// per-memory modification table that shifts or replaces values on the way.
// The container around the text (ScopedBuffer) only scrambles it: it keeps
// casual readers out and is no secret.

#include "KXRecords.h"
#include "SafeXml.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <array>

namespace LibFile {

// Polarity, Level, Others; each 0 Edit, 1 View, 2 Hide.
using Levels = std::array<int, 3>;

// The preset record's form: two bits a category from bit 0, Edit 00, View 01,
// Hide 11; any other pair reads as Edit.
[[nodiscard]] DWORD packProtectionMask(const Levels& levels);
[[nodiscard]] Levels unpackProtectionMask(DWORD mask);
// The root's "mask" text "%1/%2/%3"; missing or non-numeric items give 0.
[[nodiscard]] QString levelsText(const Levels& levels);
[[nodiscard]] Levels levelsFromText(const QString& text);

// Modification table: six-part address text -> "modifyType/valueText".
using ModTable = QHash<QString, QString>;

struct Parameter {
    QString address; // six parts, the component number first
    KXPRM_VAL value{};
};

// The XML text of one component's library. A parameter listed with modify type
// 0 is written relative to the table value (no value text when that value does
// not parse), with any other modify type without value text.
[[nodiscard]] QString writeLibraryXml(const Levels& levels, const QString& databaseName, const QString& typeName,
                                      const QVector<Parameter>& parameters, const ModTable& table);

// What a library text may hold. A library holds one component's parameters,
// three elements and one attribute each; the largest component of the
// shipped databases (a crossbar mixer) has 8,640 of them, some 26,000
// elements in a megabyte of text. These leave four times that room, and the
// DOM of a text at the limits stays near a hundred megabytes. A library
// nests four levels; the designer's add a few elements of their own.
inline constexpr XmlLimits libraryXmlLimits{qint64(8) * 1024 * 1024, 32, 120000, 60000, 4 * 1000 * 1000};

enum class Root { NotXml, Other, Own, Foreign };

struct Component {
    QString databaseName;
    QString typeName;
    QVector<Parameter> parameters; // values as they are to be written
};

// What a library text holds for the component numbered componentNumber. Text
// values are task-memory copies owned by this object.
struct Content {
    Content() = default;
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;
    Content(Content&&) = default;
    Content& operator=(Content&&) = default;

    Root root = Root::NotXml;
    bool hasMask = false;
    Levels levels{0, 0, 0};
    QVector<Component> components;
};

[[nodiscard]] Content readLibraryXml(const QString& text, const QString& componentNumber, const ModTable& table);

// Whether a component element of the file is for this component: equal names,
// or, in a foreign library, a "PEQ..." database of the same type into "PEQ".
[[nodiscard]] bool componentMatches(const Component& inFile, const QString& databaseName, const QString& typeName,
                                    bool foreign);

// Store dialog packing: bit 6 protect, Polarity bits 4-5, Level 2-3, Others
// 0-1, each level as its number.
[[nodiscard]] int packStoreChoice(bool protect, const Levels& levels);
void unpackStoreChoice(int packed, bool* protect, Levels* levels);

// Store modes: 0 ".ce2" with an optional protected copy, 1 ".cep" only, 2
// ".ce2" only. The base path drops an extension the store would add again.
[[nodiscard]] QString storeBasePath(const QString& chosen, int mode, bool protect);
[[nodiscard]] QStringList storeTargets(const QString& basePath, int mode, bool protect);

} // namespace LibFile
