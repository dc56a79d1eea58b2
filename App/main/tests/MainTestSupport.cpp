#include "MainTestSupport.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <cstring>

void RecordingPanel::customEvent(QEvent* e)
{
    auto* notify = dynamic_cast<NotifyEvent*>(e);
    Posted p{int(e->type()), -1, QString(), QByteArray()};
    if (notify && notify->data()) {
        p.kind = notify->data()->kind();
        p.path = notify->data()->path();
        p.record = QByteArray(static_cast<const char*>(notify->data()->record()), 64);
        if (p.kind == 57)
            p.record = QByteArray(reinterpret_cast<const char*>(notify->data()->raw().bytes), int(kxNotifyRawSize));
    }
    posted.append(p);
    if (dispatch)
        MainPanel::customEvent(e);
}

void RecordingPanel::deliver()
{
    QCoreApplication::sendPostedEvents(this, 0);
}

void RecordingPanel::note(const char* name, NotifyData* data, bool withData)
{
    calls << QString::fromLatin1(name);
    if (withData)
        payloads << (data ? QStringLiteral("%1:%2").arg(data->kind()).arg(data->path()) : QStringLiteral("-"));
}

HRESULT notifyWord(MainPanel& panel, const char* event, const QString& path, DWORD value, int size)
{
    GUID guid{};
    stringToGuid(QString::fromLatin1(event), guid);
    KXStrInfo where(path);
    BYTE record[16] = {};
    std::memcpy(record, &value, sizeof value);
    return panel.documentNotify(&guid, where.record(), size, record);
}

void postNotifyState(RecordingPanel& panel, int value, const QString& device)
{
    notifyWord(panel, "{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", device, DWORD(value));
    panel.deliver();
}

void MainFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    registry = dir.filePath("registry.json");
    QDir(dir.path()).mkpath("documents");
    QDir(dir.path()).mkpath("runtime");
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
    setenv("TARNEL_DOCUMENTS", dir.filePath("documents").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", dir.filePath("runtime").toLocal8Bit().constData(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

void MainFixture::TearDown()
{
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 0);
    CoUninitialize();
}

void MainFixture::registerDocument(bool withDoubles)
{
    // Registering takes a process per server: do it once per set and copy.
    static QTemporaryDir once;
    const auto registerSet = [](const QString& path, const QStringList& libraries) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TARNEL_REGISTRY", path);
        for (const QString& library : libraries) {
            QProcess regsvr;
            regsvr.setProcessEnvironment(environment);
            regsvr.start(QString::fromUtf8(TARNEL_MAIN_REGSVR), {"/s", library});
            if (!regsvr.waitForFinished(60000) || regsvr.exitCode() != 0)
                return QString();
        }
        return path;
    };
    static const QString document =
        registerSet(once.filePath("document.json"), {QString::fromUtf8(TARNEL_MAIN_DOC_SERVER)});
    static const QString doubles =
        registerSet(once.filePath("doubles.json"),
                    {QString::fromUtf8(TARNEL_MAIN_DOC_SERVER), QString::fromUtf8(TARNEL_MAIN_TRANSLATOR_DOUBLE),
                     QString::fromUtf8(TARNEL_MAIN_EDITOR_DOUBLE)});
    const QString& registered = withDoubles ? doubles : document;
    ASSERT_FALSE(registered.isEmpty());
    QFile::remove(registry);
    ASSERT_TRUE(QFile::copy(registered, registry));
}

QProcessEnvironment MainFixture::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TARNEL_REGISTRY", registry);
    environment.insert("TARNEL_DOCUMENTS", dir.filePath("documents"));
    environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}
