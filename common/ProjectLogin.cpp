#include "ProjectLogin.h"

#include "GuidPath.h"
#include "RecordRoutines.h"
#include "SafeXml.h"
#include "ScrambledFile.h"

#include "ComRuntime.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cstring>

namespace {

constexpr char projectFileExtension[] = "tnp";

bool appendUser(tagKXUESRS& users, const QDomElement& user)
{
    const std::size_t bytes = (static_cast<std::size_t>(users.count) + 1) * sizeof(tagKXUESR);
    auto* grown = static_cast<tagKXUESR*>(CoTaskMemRealloc(users.items, bytes));
    if (!grown)
        return false;
    users.items = grown;
    tagKXUESR& record = users.items[users.count];
    std::memset(&record, 0, sizeof(record));
    ++users.count;
    // A malformed GUID text must not leave a half-parsed identifier behind.
    if (!stringToGuid(user.attribute(QStringLiteral("ID")), record.id))
        record.id = GUID_NULL;
    record.name = toWideString(user.attribute(QStringLiteral("Name")));
    record.password = toWideString(user.attribute(QStringLiteral("Password")));
    return record.name && record.password;
}

bool readUserInformation(const QDomElement& info, tagKXUESRS& users, GUID& autoLoginId, DWORD& autoLoginFlags)
{
    for (QDomElement child = info.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("UserMap")) {
            for (QDomElement user = child.firstChildElement(QStringLiteral("User")); !user.isNull();
                 user = user.nextSiblingElement(QStringLiteral("User"))) {
                if (!appendUser(users, user))
                    return false;
            }
        } else if (child.tagName() == QLatin1String("AutoLogin")) {
            if (!stringToGuid(child.attribute(QStringLiteral("ID")), autoLoginId))
                autoLoginId = GUID_NULL;
            autoLoginFlags = child.attribute(QStringLiteral("Flags")).toUInt();
        }
    }
    return true;
}

// Everything the file says, read into a list of its own: the caller's list
// is replaced only when the whole file has been read.
bool readLogin(const QDomElement& root, tagKXUESRS& users, GUID& autoLoginId, DWORD& autoLoginFlags)
{
    bool headerSeen = false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("FileHeader")) {
            if (child.attribute(QStringLiteral("ID")) != QLatin1String(kxProjectFileId))
                return false;
            headerSeen = true;
        } else if (child.tagName() == QLatin1String("UserInfomation")) {
            return headerSeen && readUserInformation(child, users, autoLoginId, autoLoginFlags);
        }
    }
    return true;
}

} // namespace

bool readProjectLogin(const QString& path, tagKXUESRS& users, GUID* autoLoginId, DWORD* autoLoginFlags)
{
    // Only the head of the file up to its users is built as a DOM: the rest,
    // the devices above all, is the open's to read, and the DOM of a large
    // project's whole file costs hundreds of megabytes.
    QString text;
    QDomDocument document;
    if (!readScrambledFileText(path, text) || !setXmlContentUpTo(document, text, QStringLiteral("UserInfomation")))
        return false;
    text = QString();
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("FileInfo"))
        return false;
    tagKXUESRS read{0, nullptr};
    GUID readId = autoLoginId ? *autoLoginId : GUID_NULL;
    DWORD readFlags = autoLoginFlags ? *autoLoginFlags : 0;
    if (!readLogin(root, read, readId, readFlags)) {
        freeUserRecords(&read);
        return false;
    }
    freeUserRecords(&users);
    users = read;
    if (autoLoginId)
        *autoLoginId = readId;
    if (autoLoginFlags)
        *autoLoginFlags = readFlags;
    return true;
}

QString newestProjectBaseName(const QString& folder)
{
    const QDir dir(folder);
    // Smallest first, equal sizes in descending name order: of two files of
    // the same second, the one met later wins.
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a.fileName() > b.fileName();
    });
    QMap<qint64, QString> byTime;
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || name.mid(dot + 1) != QLatin1String(projectFileExtension))
            continue;
        byTime.insert(file.lastModified().toSecsSinceEpoch(), name.left(dot));
    }
    if (byTime.isEmpty())
        return QString();
    // Not null even for a file named only ".tnp".
    return byTime.last().isNull() ? QStringLiteral("") : byTime.last();
}
