/*
 * Records what a panel receives, gives each test its own folders and registry, and plays the user
 * in front of modal windows. Control usually starts in a fixture's SetUp, which points the
 * environment at a temporary folder and then initialises COM; the document servers are registered
 * before a window is built on them. Events travel through the panel's queue and are logged before
 * the handlers run. A timer-driven script answers each modal window from inside the window's own
 * event loop. Teardown runs in reverse: the window goes first, then the servers are unloaded and
 * counted, then COM is closed.
 */
#include "MainTestSupport.h"

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "NotifyEvent.h"
#include "NotifyMessageDlg.h"
#include "MainTestPaths.h"

#include "MyInputDlg.h"
#include "MyMessageBox.h"
#include "ScopedBuffer.h"
#include "ScrambledFile.h"
#include "SharedGuids.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <cstring>

void RecordingPanel::customEvent(QEvent* e)
{
    // Events of other types, or without data, are still logged, with kind -1 and empty path and
    // record. Setting dispatch to false keeps the log but stops the event before the base class's
    // handlers.
    auto* notify = dynamic_cast<NotifyEvent*>(e);
    Posted p{int(e->type()), -1, QString(), QByteArray()};
    if (notify && notify->data()) {
        p.kind = notify->data()->kind();
        p.path = notify->data()->path();
        // The bytes are copied, because Qt deletes a posted event after delivery while the log is
        // read later. Kind 57 replaces the 64 bytes with the raw block of kxNotifyRawSize bytes.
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
    // Event type 0 means every type, and naming the receiver leaves events queued for other
    // objects where they are.
    QCoreApplication::sendPostedEvents(this, 0);
}

// Handlers noted without data add to calls but not to payloads, so the two lists need not share
// indexes. A handler given null data still adds "-" to payloads.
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
    // The value fills the first 4 of 16 zeroed bytes, so a test may pass a size other than 4, up
    // to 16, without the call reading past the buffer.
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
    // Qt expects the runtime folder to be accessible to its owner alone, hence the explicit
    // permissions.
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("TARNEL_REGISTRY", registry.toLocal8Bit().constData(), 1);
    setenv("TARNEL_DOCUMENTS", dir.filePath("documents").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", dir.filePath("runtime").toLocal8Bit().constData(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

void MainFixture::TearDown()
{
    // The count is meaningful only after unused libraries are dropped and before COM closes.
    // Objects a test obtained must be released by then, or their server is still loaded here.
    CoFreeUnusedLibraries();
    EXPECT_EQ(kxLoadedServerCount(), 0);
    CoUninitialize();
}

void MainFixture::registerDocument(bool withDoubles)
{
    // Registering takes a process per server: do it once per set and copy.
    static QTemporaryDir once;
    // Returns the registry path, or a null string once a server fails to register or takes over 60
    // seconds. The result is kept in a static, so a failure is not retried by later tests in the
    // process.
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
    // The tree window's model takes the document's Translator: without one
    // the window would stop the start with its "Internal error." box.
    static const QString document =
        registerSet(once.filePath("document.json"),
                    {QString::fromUtf8(TARNEL_MAIN_DOC_SERVER), QString::fromUtf8(TARNEL_MAIN_TRANSLATOR_DOUBLE)});
    static const QString doubles =
        registerSet(once.filePath("doubles.json"),
                    {QString::fromUtf8(TARNEL_MAIN_DOC_SERVER), QString::fromUtf8(TARNEL_MAIN_TRANSLATOR_DOUBLE),
                     QString::fromUtf8(TARNEL_MAIN_EDITOR_DOUBLE)});
    const QString& registered = withDoubles ? doubles : document;
    ASSERT_FALSE(registered.isEmpty());
    // QFile::copy refuses to overwrite, so the old registry must go first; this also lets a test
    // register a second time with the other set.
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

ModalScript::ModalScript(QList<Step> steps) : m_steps(std::move(steps))
{
    // With a zero interval the timer fires whenever an event loop is otherwise idle, including the
    // nested loop a modal window runs, which is how a step gets in while the opening call is still
    // blocked.
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(0);
}

void ModalScript::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Only the last answered window is remembered, so one that stays open is not answered twice.
    // Being a QPointer, it turns null when the window is deleted, so a new window at the same
    // address still counts as new.
    if (!modal || !modal->isVisible() || modal == m_last || m_left.contains(modal))
        return;
    // The notification window shows itself modal while the document reports
    // what it does; the user puts it away and goes on with the window below.
    if (auto* messages = qobject_cast<NotifyMessageDlg*>(modal)) {
        messages->hide();
        return;
    }
    // A long save's progress asks nothing: the user waits for it to go.
    if (modal->objectName() == QLatin1String("fileWorkProgress"))
        return;
    m_last = modal;
    QString said;
    // A warning box (icon value 2) saying "Full" is noted as "2:Full".
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        said = QStringLiteral("%1:%2").arg(int(box->icon())).arg(box->text());
    else
        said = QStringLiteral("dialog:") + modal->windowTitle();
    // Read before the step runs, since the step may overwrite the text.
    if (auto* input = qobject_cast<MyInputDlg*>(modal)) {
        shownName = input->lineEdit()->text();
        nameEditable = input->lineEdit()->isEnabled();
    }
    // Rejecting the window ends its nested loop, so an unplanned window shows up in seen instead
    // of blocking the test.
    if (m_steps.isEmpty()) {
        seen << QStringLiteral("unexpected ") + said;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        return;
    }
    seen << said;
    m_steps.takeFirst()(modal);
}

ModalScript::Step ModalScript::press(int code)
{
    return [code](QWidget* w) {
        auto* box = qobject_cast<MyMessageBox*>(w);
        ASSERT_TRUE(box && box->codedButton(code));
        box->codedButton(code)->click();
    };
}

ModalScript::Step ModalScript::pressStandard(int button)
{
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box && box->button(QMessageBox::StandardButton(button)));
        box->button(QMessageBox::StandardButton(button))->click();
    };
}

ModalScript::Step ModalScript::name(const QString& text, bool check)
{
    return [text, check](QWidget* w) {
        auto* dialog = qobject_cast<MyInputDlg*>(w);
        ASSERT_TRUE(dialog);
        // A disabled field keeps its text, and the check value has no effect on a dialog without a
        // check box.
        if (dialog->lineEdit()->isEnabled())
            dialog->lineEdit()->setText(text);
        if (auto* withBox = qobject_cast<MyInputDlgWithChkBox*>(w))
            withBox->checkBox()->setChecked(check);
        dialog->okButton()->click();
    };
}

ModalScript::Step ModalScript::folder(const QString& path)
{
    return [path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(path);
        dialog->selectFile(path);
        // accept is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    };
}

ModalScript::Step ModalScript::cancel()
{
    return [](QWidget* w) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    };
}

bool setPreference(IKXClientServices* services, const GUID& kind, DWORD value)
{
    KXPrefInfo preference;
    preference.record()->kind = kind;
    // The type tag must match the member filled below: UInt32 with u32 here, Text with str in
    // setPreferenceText.
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = value;
    return SUCCEEDED(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()));
}

bool setPreferenceText(IKXClientServices* services, const GUID& kind, const QString& text)
{
    KXPrefInfo preference;
    preference.record()->kind = kind;
    preference.record()->value.type = KXPrmType::Text;
    preference.record()->value.value.str = toWideString(text);
    return SUCCEEDED(services->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record()));
}

QString preferenceText(IKXClientServices* services, const GUID& kind)
{
    KXPrefInfo preference;
    preference.record()->kind = kind;
    if (FAILED(services->Get(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record())))
        return QStringLiteral("<none>");
    return wideToString(preference.record()->value.value.str);
}

bool showStarted(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // The tool windows follow in a call queued by the expose.
    QCoreApplication::sendPostedEvents();
    return true;
}

void DocumentWindowFixture::SetUp()
{
    MainFixture::SetUp();
    // The registry has to be in place before the window is constructed, because the window starts
    // up on the document server.
    registerDocument();
    window = std::make_unique<DocumentWindow>();
    ASSERT_TRUE(window->startedUp());
    ASSERT_TRUE(showStarted(window.get()));
}

void DocumentWindowFixture::TearDown()
{
    // The window must be destroyed before the base teardown, which expects no server to remain
    // loaded.
    window.reset();
    MainFixture::TearDown();
}

bool rewriteProjectFileOutside(const QString& path)
{
    QString text;
    if (!readScrambledFileText(path, text))
        return false;
    ScopedBuffer holder;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    const QByteArray plain = text.toUtf8();
    if (!holder.scramble(plain.constData(), DWORD(plain.size()), &bytes, &length))
        return false;
    // The file is truncated only once its text has been read and scrambled again, so a failure in
    // either step leaves it unchanged. A short write counts as failure too.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(reinterpret_cast<const char*>(bytes), qint64(length)) == qint64(length);
}
