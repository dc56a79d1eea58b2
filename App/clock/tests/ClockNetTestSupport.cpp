/*
 * Replaces the document's Translator with a recorder and gives the dialog tests the means to play
 * the devices' part. The fixture's SetUp rebuilds the document around the recorder, so what a
 * dialog asks of the Translator ends up as text in its call list, which the tests compare. Results
 * travel the other way: tellResult builds a notification and hands it straight to the dialog, and
 * deliverPosted or fireTimer then runs the work that follows without waiting. Message boxes are
 * answered by a script that must exist before the action that opens them.
 */
#include "ClockNetTestSupport.h"

#include "ClockSetupDlg.h"

#include "ClockNetTestPaths.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTimerEvent>

#include <cstring>

// ---- RecordingTranslator ---------------------------------------------------------------------

HRESULT RecordingTranslator::QueryInterface(REFIID riid, void** ppv)
{
    return answerAs<IKXTrans>(this, riid, ppv);
}

// The call is recorded before any check, so refused calls show up in the list too. Only
// DeviceAddress is answered, and only for a four-byte buffer and a key the test has put into
// addresses.
HRESULT RecordingTranslator::Configure(const GUID* command, tagKXSTR* path, int size, void* data)
{
    const QString key = DocPath::text(path);
    calls << QStringLiteral("3:%1:%2").arg(command ? guidToString(*command) : QString(), key);
    if (!command || *command != DocGuid::DeviceAddress)
        return E_NOTIMPL;
    const auto it = addresses.constFind(key);
    if (size != int(sizeof(quint32)) || !data || it == addresses.cend())
        return E_FAIL;
    const quint32 address = it.value();
    std::memcpy(data, &address, sizeof address);
    return S_OK;
}

// An address is read only from a buffer of exactly four bytes; otherwise 00000000 is recorded. The
// value 0x7F000003 appears as "7f000003". The return value is whatever the test put into
// queryAnswer.
HRESULT RecordingTranslator::Query(const GUID* command, tagKXSTR* path, int size, void* data)
{
    quint32 address = 0;
    if (size == int(sizeof address) && data)
        std::memcpy(&address, data, sizeof address);
    calls << QStringLiteral("4:%1:%2:%3")
                 .arg(command ? guidToString(*command) : QString(), DocPath::text(path))
                 .arg(address, 8, 16, QLatin1Char('0'));
    return queryAnswer;
}

HRESULT RecordingTranslator::Request(const GUID* command, tagKXSTR* path, int, void*)
{
    calls << QStringLiteral("5:%1:%2").arg(command ? guidToString(*command) : QString(), DocPath::text(path));
    return E_NOTIMPL;
}

QStringList RecordingTranslator::queries() const
{
    QStringList found;
    for (const QString& call : calls) {
        if (call.startsWith(QLatin1String("4:")))
            found << call;
    }
    return found;
}

// ---- ModalAnswers ----------------------------------------------------------------------------

namespace {

ModalAnswerRules clockRules()
{
    ModalAnswerRules rules;
    // The clock dialog's progress is shown, not run: it is answered by the
    // devices, not here.
    rules.passOver = [](QWidget* modal) { return modal->inherits("QProgressDialog"); };
    // The icon's number leads the text, so a question box starts with "4:" and a critical one with
    // "3:".
    rules.describe = [](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            return QStringLiteral("%1:%2").arg(int(box->icon())).arg(box->text());
        return QStringLiteral("dialog:") + modal->windowTitle();
    };
    return rules;
}

} // namespace

ModalAnswers::ModalAnswers(QList<Answer> answers) : ModalAnswerScript(std::move(answers), clockRules()) {}

ModalAnswers::Answer ModalAnswers::dismiss()
{
    // done(0) ends the dialog as rejected without pressing a button; a modal window that is no
    // QDialog is left as it is.
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(0);
    };
}

// ---- ClockNetFixture -------------------------------------------------------------------------

void ClockNetFixture::SetUp()
{
    AppDocFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before its members are used here.
    if (HasFatalFailure())
        return;
    document.reset();
    document.emplace(init.get(), services.get(), &*overlay, &recorder);
    // The same area that addDeviceInState puts its devices in, so they belong to the current area.
    overlay->currentArea = areaGuid(1);
}

void ClockNetFixture::TearDown()
{
    // Checked before the base teardown: by now the test's dialogs must have given back every
    // reference they took.
    EXPECT_EQ(recorder.refs(), 1u);
    AppDocFixture::TearDown();
}

void ClockNetFixture::addDeviceInState(int n, DWORD state, WORD number, const QString& label, const QString& model)
{
    addDevice(deviceId(n), areaGuid(1), label, model, number);
    setStatus(deviceId(n), state);
}

void ClockNetFixture::logOnWithRights(DWORD rights)
{
    addOperator(rights, true);
}

tagKXCLOCK ClockNetFixture::storedClock()
{
    KXClockInfo clock;
    DocPath none(QString{});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(services->Get(&DocGuid::Clock, none.record(), int(kxClockRecordSize), clock.record()), S_OK);
    return *clock.record();
}

void ClockNetFixture::storeClock(const tagKXCLOCK& clock)
{
    // Set takes a pointer to non-const data, hence the copy.
    tagKXCLOCK copy = clock;
    DocPath none(QString{});
    ASSERT_EQ(services->Set(&DocGuid::Clock, none.record(), int(kxClockRecordSize), &copy), S_OK);
}

// The size is passed on separately from the record, which is always whole, so a test can announce
// a wrong size without a short buffer.
void ClockNetFixture::tellResult(ClockSetupDlg& dialog, int device, DWORD code, const GUID& request, int size)
{
    KXRESULT result{};
    result.result = code;
    result.guid = request;
    DocPath path(appendPath(deviceId(device), QLatin1String(kxNullGuidText)));
    dialog.documentNotify(&DocGuid::RequestResult, path.record(), size, &result);
}

void ClockNetFixture::fireTimer(QTimer* timer)
{
    // An inactive timer has no valid id, and QTimer emits timeout only for an event that carries
    // its own id.
    ASSERT_TRUE(timer && timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

void ClockNetFixture::deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

void ClockNetFixture::grabTo(QWidget& widget, const QString& name)
{
    // Making the path "." creates the screenshot folder itself, with its missing parents.
    const QDir out(QString::fromUtf8(TARNEL_CLOCK_SCREENSHOT_DIR));
    out.mkpath(QStringLiteral("."));
    // The layouts settle on posted requests.
    QCoreApplication::sendPostedEvents();
    widget.grab().save(out.filePath(name));
}
