#pragma once
// The main window's project commands: New, Open, Save, Save As and Log Off of
// the File menu with their questions and the order of their steps, the
// question before the window closes, the recent projects, opening, loading
// and saving a project folder through the document, the folder chooser,
// auto-save, a project file handed over or dropped, and the save a stop
// request makes. It owns the open project's folder, the recent projects and
// the auto-save timer; what the rest of the window shows of a project it
// learns from the signals. GUI thread.

#include "KXInterfaces.h"
#include "KXRecords.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class KXUserInfo;
class MainDocument;
class QAction;
class QMenu;
class QTimer;

class ProjectCommands : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(ProjectCommands)
public:
    // What the commands ask of the rest of the window.
    struct Asks {
        // Before a folder opens: false when the user refused the log-on the
        // project asks for; loggedOn tells whether user holds who logged on.
        std::function<bool(const QString& folder, KXUserInfo& user, bool& loggedOn)> logOnToProject;
        // Makes the user who logged on the document's user.
        std::function<bool(const GUID& user)> setLoggedOnUser;
        // The library files the user picks for copying with a save.
        std::function<QStringList()> selectLibraryFiles;
        // Whether a project whose setup folder was saved with another project
        // file opens all the same; the argument says what differs.
        std::function<bool(const QString& reason)> openSetupAsItIs;
        // Whether devices are online or monitored.
        std::function<bool()> online;
    };
    // The File menu's entries the commands keep in step.
    struct FileMenu {
        QMenu* menu = nullptr;
        QAction* newProject = nullptr;
        QAction* open = nullptr;
        QAction* logOff = nullptr;
    };
    // The state the window also names as its own (MainPanel.h).
    struct State {
        // With "\\" as its separator; empty for a project never saved.
        QString projectPath;
        QStringList recentFiles;
        QTimer* autoSaveTimer = nullptr;
    };

    ProjectCommands(const MainDocument& document, Asks asks);
    ~ProjectCommands() override;

    void setFileMenu(const FileMenu& menu);
    [[nodiscard]] State& state() { return m_state; }
    [[nodiscard]] const QString& projectPath() const { return m_state.projectPath; }
    // A new project has no folder yet.
    void clearProjectPath() { m_state.projectPath.clear(); }

    // The commands of the File menu. New and Open are refused by the window
    // while devices are online.
    void seqFileNew(bool noQuestion);
    void seqFileOpen();
    // Save: into the project's folder, or as Save As for a project never
    // saved; true when the project was saved.
    bool save();
    bool saveProject();
    bool saveProjectAs();
    // True when the caller may go on; saved when the project was saved on
    // the way.
    bool askSaveChanges(bool& saved);
    void logOff();
    // Whether the window may close: the questions about going offline (while
    // online) and about unsaved changes.
    bool mayClose(bool online);
    void fileMenuAboutToShow(bool offline);

    // What a stop request does with unsaved changes, without questions: with
    // auto-save on, the save the auto-save makes (into the project's folder,
    // an untitled project into saveFolderOnStop); otherwise a recovery copy
    // (recoveryCopyFolder), the project left as it was.
    void saveOnStopRequest();
    [[nodiscard]] QString saveFolderOnStop();
    // Beside the project's folder, "<folder>.recovery"; for an untitled
    // project "Untitled.recovery" in the documents folder (empty without one).
    [[nodiscard]] static QString recoveryCopyFolder(const QString& projectPath);
    // Asks about the recovery copy of each project the start knows (the open
    // one, the recent ones, an untitled one): the first taken opens as its
    // project with the changes unsaved, a declined one is discarded.
    void offerRecovery();

    // Opening and saving through the document (see MainPanel).
    bool openProject(const QString& path);
    bool loadProjectFile(const QString& path, bool* projectKept = nullptr);
    bool saveProjectFile(const QString& path);
    bool chooseFolder(QString& folder, const QString& caption);
    bool prepareProjectFolder(const QString& folder);
    HRESULT setProjectFolder(const GUID& key, const QString& folder);
    [[nodiscard]] QString openFailure() const;
    // What the document has to tell of the open that succeeded last.
    [[nodiscard]] QString openNotice() const;

    // Auto-save.
    bool applyAutoSaveSetting();
    void autoSaveTimeOut();
    bool saveProjectForAutoSave();

    // A project file handed over or dropped: refused while online, otherwise
    // its folder (a shortcut's target's) opens once the user may leave the
    // open project.
    void openHandedOver(const QString& path);

    // The recent projects of the File menu.
    bool loadRecentFiles();
    void updateRecentFilesMenu(bool enable);
    void openRecentFile(int id);
    void updateRecentFile(const QString& fileName);
    [[nodiscard]] static QString preferenceText(const tagKXPREFERENCES& preferences, const GUID& key);

signals:
    // The project the window shows is named by this folder (or "Untitled").
    void projectNamed(const QString& path);
    // A new, empty project is open.
    void newProjectShown();
    // A project folder opened; the logged-on user's access value.
    void projectOpened(DWORD userSecurity);
    // A project could not be loaded; the document's reason.
    void loadFailed(const QString& reason);
    // A project was loaded with defaults where setup files are missing; the
    // document's lines, one per file.
    void loadedWithNotice(const QString& notice);

private:
    [[nodiscard]] bool autoSaveOn() const;
    // The copy opened as the project of projectFolder; false when it could
    // not be opened (the user was told).
    bool recoverProject(const QString& copy, const QString& projectFolder);
    // Renames a recovery copy that could not be opened to a free name beside
    // it that no start offers; that name, or empty when it stays where it is.
    static QString setRecoveryCopyAside(const QString& folder);
    // The last project and the recent projects as the preferences hold
    // them, and putting them back.
    [[nodiscard]] QList<QPair<GUID, QString>> rememberedProjects() const;
    void setTextPreference(const GUID& key, const QString& text);
    // As askSaveChanges; leaving is the question asked of a user who may not
    // save, in the words of the command that leaves the project.
    bool askSaveChanges(bool& saved, const QString& leaving);

    const MainDocument& m_document;
    Asks m_asks;
    FileMenu m_fileMenu;
    State m_state;
    // The preference slot (0 to 7) each entry of recentFiles came from.
    QList<int> m_recentFileSlots;
    QList<QPointer<QAction>> m_recentFileActions;
    QPointer<QAction> m_recentFilesSeparator;
};
