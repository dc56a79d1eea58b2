#pragma once
// What the project tests share: the whole document in process with its real
// collections, a core that answers the current-state read, and helpers that
// save and open through the client services and read project files back.

#include "CoreGuids.h"
#include "DeviceTestSupport.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXDoc.h"
#include "KXDocCore.h"
#include "ProjectFile.h"
#include "ProjectFolder.h"
#include "ProjectStore.h"
#include "RecordRoutines.h"
#include "ScopedBuffer.h"
#include "ScrambledFile.h"
#include "TreeRemoval.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <sys/stat.h>

// A container of the bytes, as the project file holds its text.
inline QByteArray scrambledBytes(const QByteArray& text)
{
    ScopedBuffer buffer;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    EXPECT_TRUE(buffer.scramble(text.constData(), DWORD(text.size()), &bytes, &length));
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

// The file's inode, 0 when there is none: a file written again gets another.
inline ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class ProjectFixture : public DeviceFixture {
public:
    std::unique_ptr<KXDocCore> makeCoreFor(KXDoc* doc, const QString& folder) override
    {
        docObject = doc;
        auto made = std::make_unique<KXDocCore>(doc, folder);
        core = made.get();
        return made;
    }

protected:
    // A new folder below the test's own.
    QString folder(const QString& name)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    HRESULT keyedWrite(const GUID& key, const QString& folderPath)
    {
        KXStrInfo input(folderPath);
        return services->Set(&key, nullptr, int(kxStrRecordSize), input.record());
    }
    HRESULT save(const QString& folderPath) { return keyedWrite(DocGuid::SaveProject, folderPath); }
    // A save returns with its old setup copy still being removed.
    void waitForOldCopies() { docObject->oldSetupCopies().wait(); }
    HRESULT open(const QString& folderPath) { return keyedWrite(DocGuid::OpenProject, folderPath); }
    // The text the client services give for the key; "<none>" when they give none.
    QString keyedText(const GUID& key)
    {
        tagKXSTR out{};
        if (FAILED(services->Get(&key, nullptr, int(kxStrRecordSize), &out)))
            return "<none>";
        const QString text = wideToString(out.str);
        CoTaskMemFree(out.str);
        return text;
    }
    QString projectPath() { return keyedText(DocGuid::ProjectPath); }
    // Why the last open failed, as the document tells it.
    QString openFailure() { return keyedText(DocGuid::OpenFailure); }
    // What the document tells of the last open that succeeded.
    QString openNotice() { return keyedText(DocGuid::OpenNotice); }
    bool modified()
    {
        KXDwordInfo flag;
        EXPECT_EQ(services->Get(&DocGuid::Modified, nullptr, int(kxDwordRecordSize), flag.record()), S_OK);
        return flag.record()->value != 0;
    }
    int deviceCount()
    {
        tagKXDEVS devices{};
        DocPath all(QString{});
        EXPECT_EQ(list->GetList(&DocGuid::Device, all.record(), &devices), S_OK);
        const int count = int(devices.count);
        freeDevRecords(&devices);
        return count;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The document text of the folder's project file.
    static QString projectText(const QString& folderPath)
    {
        QString text;
        EXPECT_TRUE(readScrambledFileText(ProjectFile::filePath(folderPath), text)) << folderPath.toStdString();
        return text;
    }
    // The relative paths and contents of every file below a folder.
    static QMap<QString, QByteArray> tree(const QString& root)
    {
        QMap<QString, QByteArray> files;
        const QDir base(root);
        std::function<void(const QString&)> walk = [&](const QString& path) {
            for (const QFileInfo& info :
                 QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (info.isDir())
                    walk(info.filePath());
                else
                    files.insert(base.relativeFilePath(info.filePath()), fileBytes(info.filePath()));
            }
        };
        walk(root);
        return files;
    }
    // The files of a project's setup copy, without the stamp that pairs it
    // with the project file.
    static QMap<QString, QByteArray> setupCopyFiles(const QString& projectFolder)
    {
        QMap<QString, QByteArray> files = tree(projectFolder + "/Tarnel Setup");
        files.remove(QLatin1String(ProjectFolder::stampName));
        return files;
    }

    KXDoc* docObject = nullptr;
};
