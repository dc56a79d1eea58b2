#include "SeqProjectFolders.h"

#include <ComRuntime.h>
#include <DocAccess.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TranslatorGuids.h>

#include <QFile>

QString projectDataFolder()
{
    IKXClientServices *services = getClientServices();
    if (!services)
        return QString();
    tagKXSTR folder{};
    if (FAILED(services->Get(&TransGuid::DataFolder, nullptr, int(kxStrRecordSize), &folder)))
        return QString();
    const QString text = wideToString(folder.str);
    CoTaskMemFree(folder.str);
    return text;
}

QString numberedProjectPath(const QString &path)
{
    IKXEventList *list = getEventList();
    if (!list || FAILED(list->BeginUpdate(0)))
        return pathToIndexPath(nullptr, path);
    const QString numbered = pathToIndexPath(list, path);
    list->EndUpdate();
    return numbered;
}

bool readLocalBytes(const QString &path, QByteArray &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out = file.readAll();
    return true;
}
