/*
 * Runs a recording tree window against the document in one process. SetUp writes two device models
 * and the tree's pictures below the base fixture's application directory, then hooks sink1 so that
 * the window gets each document notification by a direct call. openWindow must come next, since
 * notifications are not forwarded while there is no window. Events the window posts are noted
 * first and take effect when a test calls pump.
 */
#include "TreeWindowTestSupport.h"

#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include "TreeWindowPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Compared as text with the notification's GUID, so braces and upper case have to match the sink's
// spelling.
const QString deviceLostEvent = QStringLiteral("{562F2ECC-F530-4958-BA75-3CDFE15D1AA8}");

QByteArray windowDescription(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceDescription>\n" + body + "</DeviceDescription>\n";
}

const QByteArray ampDescription = windowDescription(
    "<Dev model=\"TreeAmp\" version=\"V1.0\" type=\"Slave\" ch=\"2\" series=\"GRx\"/>\n"
    "<Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" safe=\"0\"/>\n"
    "<Mem id=\"30\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Cards\" safe=\"0\"/>\n"
    "<Mem id=\"40\" storage=\"scn\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Signal Path\" safe=\"0\"/>\n"
    "<Slot label=\"A\" type=\"removal\" mem=\"30\" uid=\"1\" reg=\"10\"/>\n"
    "<Slot label=\"B\" type=\"removal\" mem=\"30\" uid=\"2\" reg=\"11\"/>\n"
    "<Prm id=\"ampSetupLabel\" mem=\"17\" address=\"100/1/0/0/0/0\"/>\n");

const QByteArray wopDescription = windowDescription(
    "<Dev model=\"WOP3\" version=\"V1.0\" type=\"Master\" ch=\"0\" series=\"GRx\"/>\n"
    "<Mem id=\"17\" storage=\"dev\" role=\"0\" alert=\"0\" linkmax=\"16\" label=\"Setup\" safe=\"0\"/>\n"
    "<Prm id=\"other\" mem=\"17\" address=\"1/1/0/0/0/0\"/>\n");

} // namespace

void RecordingTreeView::postCustomEvent(NotifyData* data, const int event)
{
    // The kind is read before the base call, while the data is still in this method's hands. Null
    // data is passed on but leaves no entry in posted.
    if (data)
        posted.append({event, data->kind()});
    // The bytes are copied, so lastRaw stays readable after the event is gone. The fixed length
    // keeps zero bytes inside the block.
    if (data && event == 1051)
        lastRaw = QByteArray(reinterpret_cast<const char*>(data->raw().bytes), int(kxNotifyRawSize));
    CTreeView::postCustomEvent(data, event);
}

void TreeWindowFixture::SetUp()
{
    TreeModelFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
    // before appDir is used.
    if (HasFatalFailure())
        return;
    const QList<std::pair<QString, QByteArray>> files = {{TreeWindowModels::amp, ampDescription},
                                                         {TreeWindowModels::wop, wopDescription}};
    for (const auto& [name, content] : files) {
        // Opening does not create directories, so Devices must already exist. The file is flushed
        // and closed at the end of each pass.
        QFile file(appDir + QStringLiteral("/Devices/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The pictures the tree draws, from the collection the program ships;
    // the icon manager names a series' pictures after the series as written.
    const QDir images(QString::fromUtf8(TARNEL_TREE_IMAGE_SOURCE));
    ASSERT_TRUE(QDir(appDir).mkpath(QStringLiteral("image")));
    // QFile::copy does not overwrite, so a picture already in place fails the set-up. A name such
    // as grx_a.png arrives as GRx_a.png; names without that prefix stay as they are.
    for (const QString& name :
         images.entryList({QStringLiteral("grx_*"), QStringLiteral("Area.png"), QStringLiteral("Unknown.png"),
                           QStringLiteral("identify_*"), QStringLiteral("alert_on.png")}))
        ASSERT_TRUE(QFile::copy(images.filePath(name),
                                appDir + QStringLiteral("/image/")
                                    + QString(name).replace(QLatin1String("grx_"), QLatin1String("GRx_"))));
    // The main window hands every notification to the tree window inside the
    // document's call, with the record as the document gave it.
    sink1.onNotify = [this](const Note& note) {
        // Noted before the window check, so lost messages are collected even when no window is
        // open.
        if (note.event == deviceLostEvent)
            lostMessages << note.path;
        if (!window)
            return;
        GUID event{};
        stringToGuid(note.event, event);
        KXStrInfo path(note.path);
        // event and path are locals, so the pointers handed over hold only during this call. A
        // null path stays null and is not turned into an empty one.
        window->notify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
    };
}

void TreeWindowFixture::TearDown()
{
    // The hook captures this fixture and uses window, so it goes first; nothing raised during the
    // tear-down can then reach a half-destroyed window.
    sink1.onNotify = nullptr;
    window.reset();
    TreeModelFixture::TearDown();
}

bool TreeWindowFixture::openWindow()
{
    window = std::make_unique<RecordingTreeView>();
    // The member is set before attaching, so notifications raised during the attach already reach
    // the window.
    return window->attachDocument(KXComPtr<IUnknown>(static_cast<IKXClientServices*>(&*document)));
}

void TreeWindowFixture::pump()
{
    // Type 0 means events of every type, but only those posted to the window itself, not to its
    // child widgets.
    QCoreApplication::sendPostedEvents(window.get(), 0);
}

CTreeDeviceListView* TreeWindowFixture::tree() const
{
    return window ? window->m_tabWidget->deviceTreeView() : nullptr;
}

QTreeWidgetItem* TreeWindowFixture::row(int kind, const QString& key) const
{
    // Kind 2 with key 5 looks up the path 2/5. The result is null without a window or a matching
    // row.
    return tree() ? tree()->findItemByPath(QStringLiteral("%1/%2").arg(kind).arg(key)) : nullptr;
}

QStringList TreeWindowFixture::areaNames()
{
    QStringList names;
    KXStrInfo everything{QString()};
    KXAreaData areas;
    // A failed query gives an empty list, which a caller cannot tell from a document without
    // areas.
    if (!getDocRecords(list.get(), &DocGuid::Area, everything.record(), areas.list()))
        return names;
    for (ULONG i = 0; i < areas.count(); ++i)
        names << wideToString(areas.items()[i].name);
    return names;
}
