#pragma once
// The amplifier components with a bridged mode hold some elements twice, the
// second copy with the ranges for bridged operation. The forms and dialogs
// name the first copy; the memory marks every parameter of the copy that does
// not apply in the amplifier's current mode (KXPrmLogic::OtherCopy in the
// request word of a read). This finds, for an address a form names, the
// element of the same name that applies, and back.
//
// The element names of a component are read once; which copy applies is kept
// until forget(), which a report with KXPrmLogic::LookAgain calls for (the
// mode changed). An element that no other element shares its name with is
// never read for: its addresses stay as they are, whatever its marks (the
// same bit marks a parameter that is not offered). GUI thread only.

#include "KXRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class ElementCopies {
public:
    // Reads one parameter at a memory path ("device/amp/memory"); the record's
    // address and request word are set.
    using ReadPrm = std::function<bool(const QString& memoryPath, tagKXPRM* record)>;
    // The name of an element at "device/amp/memory/component/element".
    using ReadName = std::function<bool(const QString& elementPath, QString* name)>;

    ElementCopies(ReadPrm readPrm, ReadName readName);

    // The address whose element applies in place of the element `id` names.
    [[nodiscard]] KXPRM_ID applied(const QString& memoryPath, const KXPRM_ID& id);
    // The addresses a form may name for the parameter a report carries: the
    // report's own when its element applies or stands alone, else none; and
    // that of each element of the same name for which the report's element
    // applies.
    [[nodiscard]] QList<KXPRM_ID> namedFor(const QString& memoryPath, const KXPRM_ID& reported);
    // The element and every other element of the component that bears its
    // name.
    [[nodiscard]] QList<WORD> family(const QString& memoryPath, WORD cpt, WORD elm);
    // The applying copies are read again from here on.
    void forget();

private:
    struct Component {
        QList<QString> names; // by element number - 1
        QHash<WORD, WORD> applying;
    };
    Component& component(const QString& memoryPath, WORD cpt);
    [[nodiscard]] QList<WORD> sameNamed(const Component& c, WORD elm) const;
    enum class Mark { Applies, OtherCopy, Unread };
    [[nodiscard]] Mark markOf(const QString& memoryPath, KXPRM_ID id);

    ReadPrm m_readPrm;
    ReadName m_readName;
    QHash<QString, Component> m_components;
    Component m_unread;
};
