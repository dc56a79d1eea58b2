#pragma once
// The main window as the program makes it: it connects the main program to
// its in-process servers when it is constructed (the address server where one
// is registered, then the document, which brings the Translator and the editor
// server) and lets go of them in reverse order when it is destroyed.
//
// GUI thread. Notifications reach documentNotify from the moment the sink is
// advised, already while the constructor still runs.

#include "MainPanel.h"

#include "KXPersistStream.h"

#include <vector>

class QSplashScreen;

class Velmora2MainWindow : public MainPanel, private KXPanelReceiver {
    Q_OBJECT
    Q_DISABLE_COPY(Velmora2MainWindow)
public:
    Velmora2MainWindow(QWidget* parent, const QString& name, Qt::WindowFlags flags, QSplashScreen* splash);
    ~Velmora2MainWindow() override;

    // The servers whose objects the constructor makes, in that order (the
    // document makes the Translator and the editor server), so that a start
    // can load their libraries ahead of it.
    [[nodiscard]] static std::vector<CLSID> startServers();

    // Whether every step of the start-up that must succeed did.
    [[nodiscard]] bool startedUp() const { return m_startedUp; }

    // Tells the user of a project the start-up could not open, or opened
    // with defaults in place of missing setup files. Called once the
    // window shows: before that the splash picture lies over any box.
    void reportStartupFailures();

    [[nodiscard]] bool hasAddressServer() const { return bool(addressServer); }
    [[nodiscard]] bool hasEditor() const { return bool(editor); }
    [[nodiscard]] bool hasTranslator() const { return bool(translator); }

private:
    HRESULT createAddressServer();
    HRESULT createDocumentServer();
    bool adviseSink();
    HRESULT queryEventList();
    HRESULT queryClientServices();
    HRESULT getEditorInterface();
    HRESULT getTranslatorInterface();
    bool startProjectFromPreferences();
    bool openProjectArgument();
    // "On Startup": 0 load the last project, 1 (also when unreadable) a new one.
    [[nodiscard]] DWORD startupChoice();
    bool openLastProject();
    // The folder of the project file named on the command line, in the
    // file system's own form: the document opens it as given.
    [[nodiscard]] static QString projectArgumentFolder(const QString& argument);
    bool startNewProject();
    // A failure before the window shows is told by reportStartupFailures.
    void reportLoadFailure(const QString& reason) override;
    void reportLoadNotice(const QString& notice) override;
    bool askOpenSetupAsItIs(const QString& reason) override;
    [[nodiscard]] IKXTrans* translatorInterface() const override { return translator.get(); }
    [[nodiscard]] IKXEditor* editorInterface() const override { return editor.get(); }
    [[nodiscard]] IIPAdrsAssign* addressServerInterface() const override { return addressServer.get(); }

    // KXPanelReceiver: the "Panel" section of the project. Each project the
    // document starts or opens gets windows of its own; during the start the
    // constructor makes them once the document is connected, and main shows
    // the window.
    void rebuildPanels() override;
    void showWindow() override;
    void resetUntitled() override;
    void writeLayout(QDomDocument& doc) override { writePanelState(doc); }
    void restoreLayout(const QDomDocument& doc) override { readPanelStateWithVisibility(doc); }

    // Released in reverse order of declaration, as the teardown asks.
    KXComPtr<IKXEditor> editor;
    KXComPtr<IKXTrans> translator;
    KXComPtr<IKXInitialize> documentInit;
    KXComPtr<IIPAdrsAssign> addressServer;

    KXNotificationSink* m_sink = nullptr;
    KXPersistStream* m_persist = nullptr;
    DWORD m_cookie = 0;
    bool m_startedUp = false;
    bool m_projectOpenFailed = false;
    QString m_projectOpenFailure;
    QString m_projectOpenNotice;
};
