/*
 * Finds the project's data folder, turns paths into the document's numbered form and reads local
 * files whole, each as a separate helper without shared state.
 */
#include "SeqProjectFolders.h"

#include <ComRuntime.h>
#include <DocumentAccess.h>
#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <TranslatorGuids.h>
#include <UpdateGuard.h>

#include <QFile>

QString projectDataFolder()
{
    IKXClientServices* services = getClientServices();
    if (!services)
        return QString();
    tagKXSTR folder{};
    if (FAILED(services->Get(&TransGuid::DataFolder, nullptr, int(kxStrRecordSize), &folder)))
        return QString();
    const QString text = wideToString(folder.str);
    // The record's string belongs to this function, so it is freed once wideToString has made its
    // own copy.
    CoTaskMemFree(folder.str);
    return text;
}

QString numberedProjectPath(const QString& path)
{
    IKXEventList* list = getEventList();
    const UpdateGuard reading(list, UpdateMode::Read);
    return pathToIndexPath(reading.isOpen() ? list : nullptr, path);
}

bool readLocalBytes(const QString& path, QByteArray& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out = file.readAll();
    return true;
}
