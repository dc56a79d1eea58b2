/*
 * Starts the document server with the main window, subscribes to its notifications, fetches its
 * interfaces and opens the first project; the destructor undoes this. A start that breaks off
 * early leaves m_startedUp false, and the window then neither shows itself, rebuilds its panels
 * nor saves its preferences. Load failures and notices that come while the window is hidden are
 * kept until reportStartupFailures tells them.
 */
#include "Velmora2MainWindow.h"

#include "ComConnection.h"
#include "AppDocAccess.h"
#include "AppPreference.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainLog.h"
#include "MyMessageBox.h"
#include "ObjectCreation.h"
#include "SharedGuids.h"

#include <QCoreApplication>
#include <QSplashScreen>

#include <utility>

namespace {

// The server a keyed get of the document hands out, with a reference for the caller.
KXComPtr<IUnknown> documentServer(IKXClientServices* services, const GUID& key)
{
    IUnknown* server = nullptr;
    // The size passed is that of the pointer itself, since the pointer is the value being fetched.
    // A success code with a null pointer also counts as no server.
    if (!services || FAILED(services->Get(&key, nullptr, int(sizeof server), &server)) || !server)
        return {};
    // Takes over the reference Get handed out; adding another would leak the server.
    return KXComPtr<IUnknown>::adopt(server);
}

} // namespace

Velmora2MainWindow::Velmora2MainWindow(QWidget* parent, const QString& name, Qt::WindowFlags flags,
                                       QSplashScreen* splash)
    : MainPanel(parent, name), m_sink(new KXNotificationSink), m_persist(new KXPersistStream)
{
    // Set before Initialize gets the stream, so that a call back through it already finds the
    // window.
    m_persist->setReceiver(this);
    setSplashScreen(splash);
    setWindowFlags(windowFlags() | flags);

    createAddressServer();
    // Without the document nothing below can run; the window object exists but showWindow leaves
    // it hidden.
    if (FAILED(createDocumentServer()))
        return;
    documentInit->Initialize(static_cast<IPersistStream*>(m_persist));
    // The order matters: the sink is advised before any project opens. A failure here leaves
    // documentInit set, so the destructor still unadvises and uninitializes.
    if (!adviseSink() || FAILED(queryEventList()) || FAILED(queryClientServices()))
        return;
    // Both results are dropped: the start goes on with a null editor or translator. They need
    // clientServices from the step above.
    getEditorInterface();
    getTranslatorInterface();
    // The first argument is the program itself, so fewer than two means that no project was named.
    if (QCoreApplication::arguments().size() < 2)
        startProjectFromPreferences();
    else
        openProjectArgument();
    // The project opened above made no windows through rebuildPanels, because m_startedUp was
    // still false; they are made once here.
    createSubWindows();
    m_startedUp = true;
}

std::vector<CLSID> Velmora2MainWindow::startServers()
{
    return {CLSID_CAutoAssigner, CLSID_KXDoc, CLSID_TranslatorInit, CLSID_KXEditorInit};
}

Velmora2MainWindow::~Velmora2MainWindow()
{
    // The next start begins with the arrangement this run leaves.
    if (m_startedUp)
        saveAPPPrefInfo();
    if (documentInit) {
        // A zero cookie means that the sink was not advised, as after a start that failed there.
        // The subscription ends before the document is uninitialized.
        if (m_cookie != 0) {
            connectionUnadvise(documentInit.get(), IID_IKXNotificationSink, m_sink, false, m_cookie);
            m_cookie = 0;
        }
        documentInit->Uninitialize();
    }
    // Release gives up this window's reference, but another holder may keep the sink alive;
    // without a receiver it cannot call into a window being destroyed. The same goes for m_persist
    // below.
    m_sink->setReceiver(nullptr);
    m_sink->Release();
    m_sink = nullptr;
    addressServer.reset();
    m_persist->setReceiver(nullptr);
    m_persist->Release();
    m_persist = nullptr;
    clientServices.reset();
    eventList.reset();
    documentInit.reset();
    translator.reset();
    editor.reset();
}

HRESULT Velmora2MainWindow::createAddressServer()
{
    addressServer = KXComPtr<IIPAdrsAssign>::adopt(
        static_cast<IIPAdrsAssign*>(createObject(IID_IIPAdrsAssign, CLSID_CAutoAssigner)));
    // A missing server is logged and accepted, so addressServer may stay null and its users must
    // test it.
    if (!addressServer)
        qCInfo(lcMain) << "no address server is registered: automatic address assignment is off";
    return S_OK;
}

HRESULT Velmora2MainWindow::createDocumentServer()
{
    documentInit =
        KXComPtr<IKXInitialize>::adopt(static_cast<IKXInitialize*>(createObject(IID_IKXInitialize, CLSID_KXDoc)));
    if (!documentInit) {
        qCWarning(lcMain) << "the document server could not be created";
        return E_FAIL;
    }
    return S_OK;
}

bool Velmora2MainWindow::adviseSink()
{
    // The receiver is set first, so a notification sent as soon as the sink is advised is not
    // lost. The cookie is what the destructor later unadvises with.
    m_sink->setReceiver(this);
    return connectionAdvise(documentInit.get(), IID_IKXNotificationSink, m_sink, false, &m_cookie);
}

HRESULT Velmora2MainWindow::queryEventList()
{
    return documentInit->QueryInterface(IID_IKXEventList, eventList.putVoid());
}

HRESULT Velmora2MainWindow::queryClientServices()
{
    return documentInit->QueryInterface(IID_IKXClientServices, clientServices.putVoid());
}

HRESULT Velmora2MainWindow::getEditorInterface()
{
    KXComPtr<IUnknown> server = documentServer(clientServices.get(), DocGuid::EditorInterface);
    editor = server ? server.query<IKXEditor>() : KXComPtr<IKXEditor>();
    return editor ? S_OK : E_FAIL;
}

HRESULT Velmora2MainWindow::getTranslatorInterface()
{
    // Clears whatever a failed call may have left, so that translator is either usable or null.
    if (FAILED(documentTranslator(clientServices.get(), translator)))
        translator.reset();
    return translator ? S_OK : E_FAIL;
}

bool Velmora2MainWindow::startProjectFromPreferences()
{
    // Choice 0 tries the last project and falls back to a new one if that fails; any other value,
    // such as 1, goes straight to a new project.
    if (startupChoice() == 0 && openLastProject())
        return true;
    return startNewProject();
}

bool Velmora2MainWindow::openProjectArgument()
{
    // A refused folder leaves the document's first, new project.
    const QString argument = QCoreApplication::arguments().value(1);
    return openProject(projectArgumentFolder(argument), true) || startNewProject();
}

DWORD Velmora2MainWindow::startupChoice()
{
    KXPrefInfo preference;
    // An unreadable preference counts as 1, so the program starts with a new project.
    if (!readAppPreference(DocGuid::StartupChoice, KXPrmType::UInt32, preference))
        return 1;
    return preference.record()->value.value.u32;
}

bool Velmora2MainWindow::openLastProject()
{
    KXPrefInfo preference;
    if (!readAppPreference(DocGuid::LastProject, KXPrmType::Text, preference))
        return false;
    const QString path = wideToString(preference.record()->value.value.str);
    // An empty stored path is treated as no last project and is not passed to openProject.
    return !path.isEmpty() && openProject(path, true);
}

QString Velmora2MainWindow::projectArgumentFolder(const QString& argument)
{
    return projectFolderOf(argument);
}

void Velmora2MainWindow::reportLoadFailure(const QString& reason)
{
    if (isVisible()) {
        MainPanel::reportLoadFailure(reason);
    } else {
        // The flag is kept apart from the text so that a failure with an empty reason is still
        // reported. A second failure before the window shows replaces the first.
        m_projectOpenFailed = true;
        m_projectOpenFailure = reason;
    }
}

void Velmora2MainWindow::reportLoadNotice(const QString& notice)
{
    if (isVisible())
        MainPanel::reportLoadNotice(notice);
    else
        m_projectOpenNotice = notice;
}

bool Velmora2MainWindow::askOpenSetupAsItIs(const QString& reason)
{
    if (isVisible())
        return MainPanel::askOpenSetupAsItIs(reason);
    // Nothing is asked before the window shows: the refusal is told once it
    // shows, and opening the folder again asks.
    reportLoadFailure(reason);
    return false;
}

void Velmora2MainWindow::reportStartupFailures()
{
    // The stored text is cleared before it is reported, so a second call, even one made while the
    // report is up, does not repeat it.
    if (const QString notice = std::exchange(m_projectOpenNotice, QString()); !notice.isEmpty())
        MainPanel::reportLoadNotice(notice);
    if (!m_projectOpenFailed)
        return;
    m_projectOpenFailed = false;
    MainPanel::reportLoadFailure(std::exchange(m_projectOpenFailure, QString()));
}

bool Velmora2MainWindow::startNewProject()
{
    // The document begins as a new project; the panel shows it.
    displayOutInitMainPanel();
    // With this constant result the callers' fallback to a new project also ends in true.
    return true;
}

// A stop request may close the window while the box of an open that then
// fails is still up: the new project that follows gets neither windows nor
// the main window back, so that the program ends.
void Velmora2MainWindow::rebuildPanels()
{
    if (m_startedUp && !closingWithoutQuestions())
        createSubWindows();
}

void Velmora2MainWindow::showWindow()
{
    if (m_startedUp && !closingWithoutQuestions())
        show();
}

void Velmora2MainWindow::resetUntitled()
{
    displayOutInitMainPanel();
}
