/*
 * Looks up parameter addresses by id in an XML description and finds the description that belongs
 * to a device. Each lookup parses the file anew into this document, then walks the siblings from
 * the first PrmType on. The file's path is built from a key in the device's own description.
 */
#include "UIDesc.h"

#include "CommonLog.h"
#include "DevDesc.h"
#include "FolderFunctions.h"
#include "SafeXml.h"

UIDesc::~UIDesc() = default;

bool UIDesc::firstEntry(const QString& path, QDomElement& entry)
{
    QString error;
    if (!readXmlFile(path, *this, &error)) {
        if (!error.isEmpty())
            qCWarning(lcCommon) << "UI description" << path << "cannot be read:" << error;
        return false;
    }
    entry = QDomElement();
    // Follows first child elements only, down to a PrmType; without one, entry stays null and the
    // result is still true.
    for (QDomElement current = documentElement(); !current.isNull();) {
        const QDomElement child = current.firstChildElement();
        if (child.tagName() == QLatin1String("PrmType")) {
            entry = child;
            break;
        }
        current = child;
    }
    return true;
}

bool UIDesc::findAddress(const QString& path, const QString& name, QString& address)
{
    QDomElement entry;
    if (!firstEntry(path, entry))
        return false;
    for (; !entry.isNull(); entry = entry.nextSiblingElement()) {
        if (entry.attribute(QStringLiteral("id")) == name) {
            address = entry.attribute(QStringLiteral("address"));
            return true;
        }
    }
    return false;
}

bool UIDesc::load(const QString& path, QMap<QString, QString>& entries)
{
    QDomElement entry;
    if (!firstEntry(path, entry))
        return false;
    // Cleared only after a successful read, so a failure leaves the caller's map alone. The last
    // of repeated ids wins here, the first in findAddress.
    entries.clear();
    for (; !entry.isNull(); entry = entry.nextSiblingElement())
        entries.insert(entry.attribute(QStringLiteral("id")), entry.attribute(QStringLiteral("address")));
    return true;
}

QString uiDescPath(const QString& deviceName)
{
    const QString descPath = deviceFilePath(deviceName);
    if (descPath.isEmpty())
        return QString();
    DevDesc desc;
    desc.load(descPath);
    QString key;
    if (!desc.deviceKey(key))
        return QString();
    const QStringList fields = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (fields.size() < 5)
        return QString();
    // Empty parts are not counted: key "a/b//c/d/7" gives "UIType7".
    return deviceFilePath(QStringLiteral("UIType") + fields.at(4));
}
