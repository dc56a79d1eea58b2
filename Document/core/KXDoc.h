#pragma once
// The document server's object: holds the open project, creates and
// initialises the Translator and the editor server with itself as host, and
// serves its clients through five inner objects (event list, client services,
// connection-point container, connection point, persistence), whose identity
// is the document's.
//
// Created only by its class factory; lives while any of its interfaces is
// referenced. The servers it creates hold references to it until Uninitialize
// shuts them down, so a host calls Uninitialize before its last Release. Calls
// come from the host's GUI thread; other threads may only use the event list
// inside an update transaction, which they wait for.

#include "ComAggregation.h"
#include "ComStreams.h"
#include "KXInterfaces.h"
#include "UpdateLock.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class KXDoc;
class KXDocCore;
class TreeRemoval;
class KXEventList;
class KXClientServices;
class ConnectionPointContainer;
class KXNotificationConnectionPoint;
class DocPersistStream;
class PeriodicTimer;
class CClockSetup;
class PreferenceData;

// Makes the document's core; the document owns what it returns.
using KXDocCoreMaker = std::function<std::unique_ptr<KXDocCore>(KXDoc* doc, const QString& devicesFolder)>;

class KXDoc final : public IKXInitialize, public INonDelegatingUnknown {
public:
    // `outer`: the controlling unknown when the document is aggregated.
    // `makeCore`: how to make the core; empty for the ordinary one.
    explicit KXDoc(IUnknown* outer, const KXDocCoreMaker& makeCore = {});
    KXDoc(const KXDoc&) = delete;
    KXDoc& operator=(const KXDoc&) = delete;

    // IUnknown of every interface: the controlling unknown's.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_outer->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_outer->AddRef(); }
    ULONG Release() override { return m_outer->Release(); }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

    // IKXInitialize
    HRESULT Initialize(IUnknown* host) override;
    HRESULT Uninitialize() override;

    // ---- for the inner objects ----------------------------------------------------
    // Null after Uninitialize.
    [[nodiscard]] KXDocCore* core() const { return m_core.get(); }
    [[nodiscard]] UpdateLock& updateLock() { return m_updateLock; }
    [[nodiscard]] KXEventList* eventList() const { return m_eventList; }
    [[nodiscard]] KXNotificationConnectionPoint* connectionPoint() const { return m_connectionPoint; }
    [[nodiscard]] bool isModified() const { return m_modified.load(); }
    void setModified(bool modified) { m_modified.store(modified); }
    // Notify on every advised sink, in Advise order, synchronously; results are
    // ignored. A null path reaches the sinks as an empty one.
    void broadcast(const GUID& event, tagKXSTR* path, int size, const void* data);
    // The Translator's IKXTrans or the editor server's IKXEditor, with a
    // reference added for the caller; null when the server is absent.
    [[nodiscard]] IUnknown* getComponentInterface(const GUID& key) const;
    // The project sections' persistence: editor, Translator and host ("Panel").
    [[nodiscard]] IPersistStream* editorPersist() const { return m_editorPersist.get(); }
    [[nodiscard]] IPersistStream* translatorPersist() const { return m_translatorPersist.get(); }
    [[nodiscard]] IPersistStream* hostPersist() const { return m_hostPersist.get(); }

    // Ends in "/".
    [[nodiscard]] QString workingFolder() const { return m_workingFolder; }
    [[nodiscard]] QString workingSetupFolder() const;
    [[nodiscard]] QString projectPath() const { return m_projectPath; }
    // Empty leaves the document untitled: the next save must ask for a folder.
    void setProjectPath(const QString& folder) { m_projectPath = folder; }
    // Makes the working folder and empties it, then makes its setup folder.
    void prepareWorkingFolder();
    // The removal of the setup copies that saves put aside, which the
    // document's shutdown and its end wait for.
    [[nodiscard]] TreeRemoval& oldSetupCopies() { return *m_oldSetupCopies; }
    // The removal of the working setup folders that opens kept aside (hidden
    // in the working folder), which clearing the working folder, the
    // document's shutdown and its end wait for.
    [[nodiscard]] TreeRemoval& keptWorkingSetups() { return *m_keptWorkingSetups; }

    // Arms the periodic timer, when there is one, from the two automatic-save
    // preferences: their interval in minutes, or off.
    void armTimer();

    // The project's clock setup and the workstation's preference store; both
    // live as long as the document.
    [[nodiscard]] CClockSetup* clockSetup() const { return m_clockSetup.get(); }
    [[nodiscard]] PreferenceData* preferenceData() const { return m_preferenceData.get(); }

    // ---- server-wide ----------------------------------------------------------------
    // An object of the class in process asking for the interface; null when it
    // cannot be made. The caller owns the reference.
    static void* createInstance(REFIID iid, REFCLSID clsid);
    // The user's documents folder ($TARNEL_DOCUMENTS, else the platform's),
    // "SORVEK/Tarnel/" and the sub-path with a closing "/"; every missing level
    // is created. Empty when there is no documents folder.
    static QString documentsFolder(const QString& subPath);
    // The user's documents folder itself ($TARNEL_DOCUMENTS, else the
    // platform's), made when missing; empty when there is none.
    static QString personalFolder();
    // Creates the folder with every missing level; true when it exists.
    static bool createPathLevels(const QString& path);
    // Documents alive and server locks, behind DllCanUnloadNow.
    static KXServerCounts& serverCounts();

private:
    ~KXDoc();
    void startTranslator();
    void startEditor();

    KXRefCount m_refs;
    KXNonDelegatingUnknown m_inner;
    IUnknown* m_outer;
    UpdateLock m_updateLock;
    std::unique_ptr<KXDocCore> m_core;
    QString m_workingFolder;
    QString m_projectPath;
    std::atomic<bool> m_modified{false};
    // Never made in this system: the timer has no action of its own.
    std::unique_ptr<PeriodicTimer> m_timer;
    std::unique_ptr<CClockSetup> m_clockSetup;
    std::unique_ptr<PreferenceData> m_preferenceData;
    std::unique_ptr<TreeRemoval> m_oldSetupCopies;
    std::unique_ptr<TreeRemoval> m_keptWorkingSetups;

    // Owned through their own initial reference; see DocInner.
    KXEventList* m_eventList = nullptr;
    KXClientServices* m_clientServices = nullptr;
    KXNotificationConnectionPoint* m_connectionPoint = nullptr;
    ConnectionPointContainer* m_container = nullptr;
    DocPersistStream* m_persistStream = nullptr;

    KXComPtr<IKXEditor> m_editor;
    KXComPtr<IKXInitialize> m_editorInit;
    KXComPtr<IPersistStream> m_editorPersist;
    KXComPtr<IKXTrans> m_trans;
    KXComPtr<IKXInitialize> m_translatorInit;
    KXComPtr<IPersistStream> m_translatorPersist;
    KXComPtr<IPersistStream> m_hostPersist;
};
