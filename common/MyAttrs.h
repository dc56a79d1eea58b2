#pragma once
// Attribute maps read from a device description: the key is one identifying
// attribute of an element, the value several attributes packed by packFields
// ("/"-joined, empty fields keeping their place), read back by position with
// pathPart. Each subclass stands for one kind of element and adds nothing.

#include <QMap>
#include <QString>

class MyAttrs : public QMap<QString, QString> {
public:
    MyAttrs() = default;
    virtual ~MyAttrs();
};

// Components of one memory: type/db/cpt/label/library/link/uid.
class MyCptToAttrs : public MyAttrs {
public:
    ~MyCptToAttrs() override;
};
// Element storage rules of one memory: store/sync.
class MyElmToStore : public MyAttrs {
public:
    ~MyElmToStore() override;
};
// Memories: storage/role/alert/linkmax/label/safe.
class MyMemToAttrs : public MyAttrs {
public:
    ~MyMemToAttrs() override;
};
// Card slots by label: type/mem/uid/reg.
class MySlotToAttrs : public MyAttrs {
public:
    ~MySlotToAttrs() override;
};
// Scenes: type/label/no.
class MyScnToAttrs : public MyAttrs {
public:
    ~MyScnToAttrs() override;
};
// Copyable components: label and tree joined by appendPath.
class MyCopyToAttrs : public MyAttrs {
public:
    ~MyCopyToAttrs() override;
};

// Library modification values of one memory: id -> modifyType and val joined
// by appendPath.
class MyLibModifyToVal : public MyAttrs {
public:
    ~MyLibModifyToVal() override;
};
// Parameter links of one memory: prm -> link.
class MyPrmLinkToAttrs : public MyAttrs {
public:
    ~MyPrmLinkToAttrs() override;
};
// The parameter links of every memory, by memory id; the map owns its objects.
using MyMemToPrmLinks = QMap<QString, MyPrmLinkToAttrs*>;

// The first text, then each further text that is not null, joined with "/".
// Readers pass a null QString for the places they do not use and an empty one
// for a missing attribute, which so keeps its place.
QString packFields(const QString& a, const QString& b = QString(), const QString& c = QString(),
                   const QString& d = QString(), const QString& e = QString(), const QString& f = QString(),
                   const QString& g = QString(), const QString& h = QString());
