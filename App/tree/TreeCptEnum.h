#pragma once
// The component descriptions of every database registered under one key of
// HKEY_LOCAL_MACHINE (the key of a kind of component or card), by type name.
//
// The databases are created through the COM runtime, which loads servers
// only from the installation's own library folder, whatever the registry
// names. A database that cannot be created or does not answer leaves its
// components out; a later database replaces an earlier one's description of
// the same type name. GUI thread.

#include "ComBase.h"
#include "KXCpt.h"
#include "KXInfo.h"

#include <QList>
#include <QMap>
#include <QString>

class CTreeCptEnum : public QMap<QString, KXCptDBInfo*> {
public:
    CTreeCptEnum();
    // Deletes the descriptions and releases the databases.
    ~CTreeCptEnum();
    CTreeCptEnum(const CTreeCptEnum&) = delete;
    CTreeCptEnum& operator=(const CTreeCptEnum&) = delete;

    // keyPath: below HKEY_LOCAL_MACHINE, its subkeys the databases' class
    // identifiers. Always true: a key that cannot be opened loads nothing.
    bool load(const QString& keyPath);

private:
    QList<KXComPtr<IKXCpt>> databases;
};
