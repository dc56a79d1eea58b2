#pragma once
// The component library manager: made for one library command and gone when
// it ends. An editor window's recall lists the component's library folders
// in a pop-up menu (or opens a file dialog) and recalls the chosen file into
// the component inside one document write transaction; its store writes the
// component's values to the files chosen in the store dialog, a protected
// copy beside them when the component's kind allows one. The off-line form
// recalls a file into a free-standing component object that the document made
// from a device description, and hands the resulting preset back to the
// caller.
//
// A protected file's levels limit what the editor windows offer for the
// component once it is recalled; the file itself is only scrambled, not
// encrypted, so the levels keep honest users to the author's choice and no
// more.
//
// GUI thread only.

#include "GuardedRun.h"
#include "KXRecords.h"
#include "LibFileFormat.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class CKXEditorMngCore;
class EditorWindow;
class IKXMemEngine;
class QAction;
class QMenu;
class QWidget;

class CLibMng {
public:
    // Runs a pop-up menu in place of its own loop and answers the chosen
    // entry (null: none); tests choose there.
    using MenuRunner = std::function<QAction*(QMenu*, const QPoint&)>;

    // Editor form, for the component at `cptPath`
    // ("<device>/<amplifier>/<memory>/<component>").
    CLibMng(CKXEditorMngCore* core, QWidget* parent, const QString& cptPath);
    // Off-line form: `request` is the model, the memory and the component
    // number joined by "/"; the caller's preset record (component number set)
    // receives the preset the object holds after a recall.
    CLibMng(IKXMemEngine* object, const QString& request, const QString& typeName, const QString& databaseName,
            tagKXCPT_PRESET* preset);
    virtual ~CLibMng();
    CLibMng(const CLibMng&) = delete;
    CLibMng& operator=(const CLibMng&) = delete;

    // The menu runner answers the recall menu; the modal runner every dialog
    // and message box of the command (the store dialog, the file dialog, the
    // warnings), as in GuardedRun.
    void setRunners(const MenuRunner& menu, const ModalRunner& modal);

    // The recall command at the screen position `at`.
    void openLibraryMenu(const QPoint& at, EditorWindow* window);
    // The store command; the dialogs open over `parent`.
    void storeLibrary(QWidget* parent, EditorWindow* window);
    // Reads one library file and applies what matches the component.
    void recallLibraryFile(const QString& path);
    // Builds and writes one library file of the component's present values;
    // with recordPreset the document then records the library as the
    // component's preset. False, with nothing written and the old file as it
    // was, when the values cannot be read or the file cannot be written.
    bool writeLibraryFile(const QString& path, const QString& libraryName, bool recordPreset);

    // The component's library folders with a closing "/", or empty (see
    // LibMenu::libraryFolder).
    [[nodiscard]] QString userLibraryFolder() const;
    [[nodiscard]] QString projectLibraryFolder() const;
    [[nodiscard]] QString appLibraryFolder() const;

    [[nodiscard]] const LibFile::Levels& levels() const { return m_levels; }
    // Whether the component's kind allows protected library files (read with
    // the component's description).
    [[nodiscard]] bool allowsProtected() const { return (m_libFlags & 4) != 0; }
    // Reads the library-modification table and the library flags of the
    // component from its device description; a missing description or entry
    // leaves the table empty and the flags 0. Both commands start with it.
    void loadComponentDescription();

private:
    void storeLibraryFile(EditorWindow* window, const QString& path, bool recordPreset);
    // The file chosen in the open dialog, empty when none.
    QString chooseFile();
    void recallComponent(const LibFile::Component& component);
    void writeParameter(const LibFile::Parameter& parameter);
    void recordRecalledPreset();
    void warn(const QString& text);
    [[nodiscard]] QString modelName() const;
    [[nodiscard]] QString memoryNumber() const;

    CKXEditorMngCore* m_core = nullptr;
    // The window may close while a dialog of the command is up.
    QPointer<QWidget> m_parent;
    QString m_cptPath;
    IKXMemEngine* m_object = nullptr;
    QString m_request;
    QString m_cptNumber;
    tagKXCPT_PRESET* m_callerPreset = nullptr;
    QString m_libName;
    QString m_fileName;
    QString m_typeName;
    QString m_databaseName;
    LibFile::Levels m_levels{0, 0, 0};
    LibFile::ModTable m_modTable;
    int m_libFlags = 0;
    bool m_foreign = false;
    MenuRunner m_menuRunner;
    ModalRunner m_modalRunner;
};
