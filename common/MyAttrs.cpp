/*
 * Joins attribute texts into single map values and defines the destructors of the map classes.
 */
#include "MyAttrs.h"

MyAttrs::~MyAttrs()
{
    clear();
}

MyCptToAttrs::~MyCptToAttrs() = default;
MyElmToStore::~MyElmToStore() = default;
MyLibModifyToVal::~MyLibModifyToVal() = default;
MyPrmLinkToAttrs::~MyPrmLinkToAttrs() = default;
MyMemToAttrs::~MyMemToAttrs() = default;
MySlotToAttrs::~MySlotToAttrs() = default;
MyScnToAttrs::~MyScnToAttrs() = default;
MyCopyToAttrs::~MyCopyToAttrs() = default;

QString packFields(const QString& a, const QString& b, const QString& c, const QString& d, const QString& e,
                   const QString& f, const QString& g, const QString& h)
{
    QString packed = a;
    for (const QString* field : {&b, &c, &d, &e, &f, &g, &h}) {
        // A null field adds no separator, an empty one does: "a", "", null, "d" gives "a//d", so
        // "d" moves up one place.
        if (!field->isNull())
            packed += QLatin1Char('/') + *field;
    }
    return packed;
}
