#pragma once
// A UI description maps named parameters ("Power/0/0/PowerSwitch/0") to
// parameter addresses ("cpt/elm/x/y/prm/index") for every device model whose
// description names the same "ui_type". The file is "UIType<ui_type>" in the
// "Devices" folder. From the root element the reader follows the chain of
// first child elements down to the first one named "PrmType"; that element and
// every element after it are entries with "id" and "address".

#include <QDomDocument>
#include <QMap>
#include <QString>

class UIDesc : public QDomDocument {
public:
    UIDesc() = default;
    virtual ~UIDesc();

    // The address of the first entry with the name. False (address untouched)
    // when the file cannot be read or parsed or no entry has the name.
    bool findAddress(const QString& path, const QString& name, QString& address);
    // Clears the map and fills it with every entry (a repeated id keeps the last
    // address). False, map untouched, when the file cannot be read or parsed;
    // true with an empty map when the chain has no "PrmType".
    bool load(const QString& path, QMap<QString, QString>& entries);

private:
    // The first entry, or a null element; false when the file fails.
    bool firstEntry(const QString& path, QDomElement& entry);
};

// The UI description of the device model whose description file is named
// deviceName: "UIType" followed by the fifth non-empty field of its device key.
// Empty when the description has no "Dev", its key has fewer than five
// non-empty fields, or a name is not a plain file name.
QString uiDescPath(const QString& deviceName);
