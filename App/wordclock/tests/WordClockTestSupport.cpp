/*
 * Sets up a private application folder, registers the document server and Translator, and drives a
 * word clock dialog against a real document. Control runs from SetUp through startDocument, where
 * the sink is advised, to the project steps and then openDialog, which points the sink at the new
 * dialog. From there a change written through the document comes back as a notification, passes
 * DialogSink::Notify and reaches the dialog. Teardown goes the other way: dialog, sink connection,
 * document, and last a check that the sink's reference count is back at one.
 */
#include "WordClockTestSupport.h"

#include "DocQueries.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "TestDatabases.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <cstring>

HRESULT DialogSink::QueryInterface(REFIID riid, void** ppv)
{
    // COM requires the out pointer to be checked before it is written; an unsupported interface
    // must also leave it null.
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IKXNotificationSink) {
        *ppv = static_cast<IKXNotificationSink*>(this);
        // The caller receives a counted reference and owes a Release; a missing one shows up in
        // the count that TearDown checks.
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The QPointer turns null by itself when the dialog is destroyed, so notifications before
// openDialog or after the dialog is gone are dropped and still answered with S_OK.
HRESULT DialogSink::Notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    if (dialog)
        dialog->documentNotify(event, path, size, data);
    return S_OK;
}

void WordClockFixture::SetUp()
{
    DocServerFixture::SetUp();
    appDir = dir.filePath("app");
    const QDir fixtures(QString::fromUtf8(TARNEL_WORDCLOCK_FIXTURES) + "/Devices");
    // QFile::copy neither creates folders nor overwrites files, so the target folder has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(appDir + "/Devices"));
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), appDir + "/Devices/" + name));
    qputenv("TARNEL_APPDIR", appDir.toLocal8Bit());
    ASSERT_TRUE(registerTestDatabases({QStringLiteral("KXMemEngine")}));
    registerServer(QString::fromUtf8(TARNEL_WORDCLOCK_DOC_SERVER));
    registerServer(QString::fromUtf8(TARNEL_WORDCLOCK_TRANSLATOR));
}

void WordClockFixture::TearDown()
{
    DocServerFixture::TearDown();
    // The sink is a member of the fixture and not freed by Release, so the count can still be read
    // after the document is gone.
    EXPECT_EQ(sink.refs(), 1u) << "every reference to the sink came back";
}

void WordClockFixture::releaseDocument()
{
    // The dialog goes first, while the document it is attached to still exists.
    dialog.reset();
    if (point && sinkCookie)
        point->Unadvise(sinkCookie);
    // A zero cookie means not advised, so a repeated call does not unadvise twice.
    sinkCookie = 0;
    DocServerFixture::releaseDocument();
}

void WordClockFixture::startDocument()
{
    IKXInitialize* document = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_KXDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                               reinterpret_cast<void**>(&document)),
              S_OK);
    openDocument(document);
    // Advise needs the connection point, so it follows openDocument; the cookie is kept for
    // releaseDocument.
    ASSERT_EQ(point->Advise(&sink, &sinkCookie), S_OK);
}

GUID WordClockFixture::currentArea()
{
    KXCurInfo current;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(readCurrent(list.get(), 1, *current.record()));
    return current.record()->area.id;
}

void WordClockFixture::addDevice(const QString& id, const QString& model, WORD number, const QString& label)
{
    KXDevInfo device;
    // The same id serves as the record's GUID and, as text, as the path under which the record is
    // inserted.
    ASSERT_TRUE(stringToGuid(id, device.record()->id));
    device.record()->area = currentArea();
    device.setLabel(label);
    device.record()->desc = toWideString(model);
    device.record()->no = number;
    KXStrInfo path(id);
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Device, path.record(), device.record(), nullptr));
}

void WordClockFixture::insertCard(const QString& device, const QString& cardName, const QString& database)
{
    KXCptInfo card;
    card.record()->number = 1;
    card.record()->label = toWideString(QStringLiteral("Card"));
    card.record()->name = toWideString(cardName);
    card.record()->dbName = toWideString(database);
    // For device {D} the path reads {D}/{null GUID}/4.
    KXStrInfo path(QStringLiteral("%1/%2/4").arg(device, QLatin1String(kxNullGuidText)));
    ASSERT_TRUE(insertDocRecord(list.get(), &DocGuid::Component, path.record(), card.record(), nullptr));
}

namespace {

// Shared by setSource and storedSource so that both address the same parameter. The numbers after
// 17 repeat the first six members of the KXPRM_ID those two fill in: 1, 7, 0, 0, 1, 0.
QString sourcePath(const QString& device)
{
    return QStringLiteral("%1/%2/17/1/7/0/0/1/0").arg(device, QLatin1String(kxNullGuidText));
}

} // namespace

void WordClockFixture::setSource(const QString& device, WORD source)
{
    KXPrmInfo record;
    record.record()->id = KXPRM_ID{1, 7, 0, 0, 1, 0, 0};
    record.record()->select = 16;
    KXStrInfo path(sourcePath(device));
    // Reads the stored record before changing one value, so the other contents are written back as
    // they were.
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Parameter, path.record(), record.record()));
    record.record()->vals[kxPrmValueSlot].value.u16 = source;
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::Parameter, path.record(), record.record()));
}

int WordClockFixture::storedSource(const QString& device)
{
    KXPrmInfo record;
    record.record()->id = KXPRM_ID{1, 7, 0, 0, 1, 0, 0};
    record.record()->select = 16;
    KXStrInfo path(sourcePath(device));
    // The value is an unsigned 16-bit number, so -1 cannot be mistaken for a stored source.
    if (!getDocRecord(list.get(), &DocGuid::Parameter, path.record(), record.record()))
        return -1;
    return record.record()->vals[kxPrmValueSlot].value.u16;
}

void WordClockFixture::setRate(const QString& device, DWORD rate)
{
    KXRecordArea record{};
    // The rate occupies the first four bytes of a zeroed record; memcpy avoids reading or writing
    // a DWORD through a byte array.
    std::memcpy(record.bytes, &rate, sizeof rate);
    KXStrInfo path(device);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::MemoryValue, path.record(), record.bytes));
}

DWORD WordClockFixture::storedRate(const QString& device)
{
    KXRecordArea record{};
    KXStrInfo path(device);
    EXPECT_TRUE(getDocRecord(list.get(), &DocGuid::MemoryValue, path.record(), record.bytes));
    DWORD rate = 0;
    std::memcpy(&rate, record.bytes, sizeof rate);
    return rate;
}

void WordClockFixture::setState(const QString& device, DWORD state)
{
    KXStrInfo path(appendPath(device, QLatin1String(kxNullGuidText)));
    // Sent as a notification through the services instead of being written as a record.
    ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, path.record(), int(sizeof state), &state), S_OK);
}

WordClockDlg& WordClockFixture::openDialog()
{
    dialog = std::make_unique<WordClockDlg>(nullptr, "WordClockDlg");
    // Set before attachDocument, so notifications raised while attaching already reach the dialog.
    sink.dialog = dialog.get();
    EXPECT_TRUE(dialog->attachDocument(init.get()));
    dialog->show();
    deliver();
    return *dialog;
}

void WordClockFixture::deliver()
{
    // Dispatches posted events without waiting for timers or sockets; a test that expects
    // something from a device has to poll with processEvents. The second call takes what is still
    // queued after the first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

QStringList WordClockFixture::sourcesOn() const
{
    // Texts come in source index order; with source 1 checked the result is "48k".
    QStringList on;
    for (int source = 0; source < WordClockDlg::sourceCount; ++source) {
        if (dialog->sourceButton(source)->isChecked())
            on << dialog->sourceButton(source)->text();
    }
    return on;
}

QStringList WordClockFixture::sourcesEnabled() const
{
    QStringList enabled;
    for (int source = 0; source < WordClockDlg::sourceCount; ++source) {
        // isEnabled is also false when a parent widget is disabled, so such buttons are left out
        // too.
        if (dialog->sourceButton(source)->isEnabled())
            enabled << dialog->sourceButton(source)->text();
    }
    return enabled;
}

void WordClockFixture::grab(const QString& name) const
{
    const QDir out(QString::fromUtf8(TARNEL_WORDCLOCK_SCREENSHOTS));
    // Creates the folder when needed and succeeds if it already exists.
    out.mkpath(QStringLiteral("."));
    dialog->grab().save(out.filePath(name + QStringLiteral(".png")));
}
