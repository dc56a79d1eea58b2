#include "KXDoc.h"

#include "ClockSetup.h"
#include "ComRuntime.h"
#include "ConnectionPointContainer.h"
#include "CopyInFlight.h"
#include "CoreGuids.h"
#include "DocLog.h"
#include "FolderFunctions.h"
#include "KXClientServices.h"
#include "KXDocCore.h"
#include "KXEventList.h"
#include "KXNotificationConnectionPoint.h"
#include "PeriodicTimer.h"
#include "DocPersistStream.h"
#include "PreferenceData.h"
#include "PreferenceGuids.h"
#include "PresetCopies.h"
#include "RecordRoutines.h"
#include "SetupFolderCopy.h"
#include "Trace.h"
#include "TreeRemoval.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

constexpr char workingFolderName[] = "{134C4E0B-6A75-4EBA-B2A9-7C894D7F2E4A}";
constexpr char setupFolderName[] = "Tarnel Setup";

// Empties the working folder and keeps it. Its setup folder is emptied in
// place, its folders kept aside for the next open's copy (retireSetupFolder),
// and those spare folders stay. Symbolic links are removed, never followed,
// so nothing outside the folder can be deleted through one.
void clearWorkingFolder(const QString& folder, const QString& setup)
{
    const QDir dir(folder);
    const QString spare = QFileInfo(spareFoldersOf(setup)).fileName();
    const QString setupName = QFileInfo(setup).fileName();
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const bool realFolder = entry.isDir() && !entry.isSymLink();
        if (realFolder && entry.fileName() == setupName) {
            if (!retireSetupFolder(setup))
                qCWarning(lcDoc).noquote() << "the working setup folder" << setup << "cannot be emptied";
        } else if (realFolder && entry.fileName() == spare) {
            continue;
        } else if (realFolder) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

// Releases an inner object whose document is dying.
template <class T>
void releaseInner(T*& object)
{
    if (T* o = std::exchange(object, nullptr)) {
        o->detach();
        o->Release();
    }
}

} // namespace

KXServerCounts& KXDoc::serverCounts()
{
    static KXServerCounts counts;
    return counts;
}

KXDoc::KXDoc(IUnknown* outer, const KXDocCoreMaker& makeCore) : m_inner(this), m_outer(outer ? outer : &m_inner)
{
    KXTrace("KXDoc::KXDoc() Constructor called - useCount: %u\n", m_refs.value());

    m_workingFolder = documentsFolder(QString()) + QLatin1String(workingFolderName) + QLatin1Char('/');
    const QString devicesFolder = workingSetupFolder() + QLatin1String("Devs");
    m_core = makeCore ? makeCore(this, devicesFolder) : std::make_unique<KXDocCore>(this, devicesFolder);
    m_clockSetup = std::make_unique<CClockSetup>(this);
    m_preferenceData = std::make_unique<PreferenceData>(documentsFolder(QString()));
    m_oldSetupCopies = std::make_unique<TreeRemoval>();
    m_keptWorkingSetups = std::make_unique<TreeRemoval>();
    m_modified = false;

    m_eventList = new KXEventList(this);
    m_clientServices = new KXClientServices(this);
    m_container = new ConnectionPointContainer(this);
    m_connectionPoint = new KXNotificationConnectionPoint(this);
    m_persistStream = new DocPersistStream(this);

    prepareWorkingFolder();
    startTranslator();
    startEditor();
    serverCounts().objectCreated();
}

KXDoc::~KXDoc()
{
    // Nothing is made in the working folder once its document is gone.
    PresetCopies::stopThisThreadsStock();
    m_oldSetupCopies.reset();
    m_keptWorkingSetups.reset();
    m_core.reset();
    m_hostPersist.reset();
    m_translatorPersist.reset();
    m_translatorInit.reset();
    m_trans.reset();
    m_editorPersist.reset();
    m_editorInit.reset();
    m_editor.reset();
    releaseInner(m_persistStream);
    releaseInner(m_container);
    releaseInner(m_connectionPoint);
    releaseInner(m_clientServices);
    releaseInner(m_eventList);
    m_timer.reset();
}

void KXDoc::prepareWorkingFolder()
{
    // A crashed earlier run may have left a project's working data behind.
    // An empty setup folder is left as it is, not removed and made again: on
    // a disk that discards what is freed, that pair cost the start several
    // milliseconds.
    // The amplifier folders made ahead are inside the folder emptied here.
    PresetCopies::stopThisThreadsStock();
    QDir().mkdir(m_workingFolder);
    clearWorkingFolder(m_workingFolder, m_workingFolder + QLatin1String(setupFolderName));
    QDir().mkdir(workingSetupFolder());
}

void KXDoc::startTranslator()
{
    auto* init = static_cast<IKXInitialize*>(createInstance(IID_IKXInitialize, CLSID_TranslatorInit));
    if (!init)
        return;
    m_translatorInit = KXComPtr<IKXInitialize>::adopt(init);
    init->QueryInterface(IID_IKXTrans, m_trans.putVoid());
    init->Initialize(static_cast<IKXInitialize*>(this));
    if (m_core)
        m_core->setTranslator(m_trans.get());
    init->QueryInterface(IID_IPersistStream, m_translatorPersist.putVoid());
}

void KXDoc::startEditor()
{
    auto* init = static_cast<IKXInitialize*>(createInstance(IID_IKXInitialize, CLSID_KXEditorInit));
    if (!init)
        return;
    m_editorInit = KXComPtr<IKXInitialize>::adopt(init);
    init->QueryInterface(IID_IKXEditor, m_editor.putVoid());
    init->Initialize(static_cast<IKXInitialize*>(this));
    init->QueryInterface(IID_IPersistStream, m_editorPersist.putVoid());
}

HRESULT KXDoc::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IUnknown*>(&m_inner);
        m_inner.AddRef();
        return S_OK;
    }
    if (riid == IID_IKXInitialize) {
        *ppv = static_cast<IKXInitialize*>(this);
    } else if (m_eventList && m_eventList->answers(riid)) {
        *ppv = static_cast<IKXEventList*>(m_eventList);
    } else if (m_clientServices && m_clientServices->answers(riid)) {
        *ppv = static_cast<IKXClientServices*>(m_clientServices);
    } else if (m_container && m_container->answers(riid)) {
        *ppv = static_cast<IConnectionPointContainer*>(m_container);
    } else if (m_persistStream && m_persistStream->answers(riid)) {
        *ppv = static_cast<IPersistStream*>(m_persistStream);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG KXDoc::NonDelegatingAddRef()
{
    return m_refs.increment();
}

ULONG KXDoc::NonDelegatingRelease()
{
    const ULONG n = m_refs.decrement();
    if (n == 0) {
        // A server that touches the document while it is torn down must not
        // bring the count back to zero a second time.
        m_refs.increment();
        serverCounts().objectDestroyed();
        delete this;
    }
    return n;
}

HRESULT KXDoc::Initialize(IUnknown* host)
{
    if (!host)
        return S_OK;
    host->QueryInterface(IID_IPersistStream, m_hostPersist.putVoid());
    return S_OK;
}

HRESULT KXDoc::Uninitialize()
{
    // The editor server holds the document until it is shut down; all three of
    // its interfaces go with it, so that nothing of it outlives the shutdown.
    if (KXComPtr<IKXInitialize> editor = std::move(m_editorInit))
        editor->Uninitialize();
    m_editor.reset();
    m_editorPersist.reset();
    m_trans.reset();
    if (KXComPtr<IKXInitialize> translator = std::move(m_translatorInit))
        translator->Uninitialize();
    m_core.reset();
    PresetCopies::stopThisThreadsStock();
    // A program that ends once the document is shut down leaves no old setup
    // copy half removed.
    m_oldSetupCopies->wait();
    m_keptWorkingSetups->wait();
    return S_OK;
}

void KXDoc::broadcast(const GUID& event, tagKXSTR* path, int size, const void* data)
{
    // A listener may look into the working folder: never while the open's
    // copy of the setup tree is still being made.
    CopyInFlight::awaitCurrent();
    tagKXSTR empty{nullptr};
    if (m_connectionPoint)
        m_connectionPoint->notifyAll(event, path ? path : &empty, size, data);
}

IUnknown* KXDoc::getComponentInterface(const GUID& key) const
{
    IUnknown* result = nullptr;
    if (key == DocGuid::TranslatorInterface)
        result = m_trans.get();
    else if (key == DocGuid::EditorInterface)
        result = m_editor.get();
    if (result)
        result->AddRef();
    return result;
}

QString KXDoc::workingSetupFolder() const
{
    return m_workingFolder + QLatin1String(setupFolderName) + QLatin1Char('/');
}

void KXDoc::armTimer()
{
    if (!m_timer || !m_clientServices)
        return;
    // A preference that cannot be read counts as off.
    auto read = [this](const GUID& kind) -> DWORD {
        tagKXPREFERENCE pref{};
        pref.kind = kind;
        if (FAILED(m_clientServices->Get(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), &pref)))
            return 0;
        const DWORD value = pref.value.value.u32;
        freePrefRecord(&pref);
        return value;
    };
    m_timer->setInterval(read(DocGuid::AutoSaveOn) != 0 ? int(read(DocGuid::AutoSaveMinutes)) : 0);
}

void* KXDoc::createInstance(REFIID iid, REFCLSID clsid)
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, iid, &object)))
        return nullptr;
    return object;
}

QString KXDoc::personalFolder()
{
    return personalDocumentsFolder();
}

QString KXDoc::documentsFolder(const QString& subPath)
{
    return tarnelDocumentsFolder(subPath);
}

bool KXDoc::createPathLevels(const QString& path)
{
    CopyInFlight::awaitCurrent();
    const QString cleaned = QDir::cleanPath(path);
    if (QFileInfo(cleaned).isDir())
        return true;
    return QDir().mkpath(cleaned);
}
