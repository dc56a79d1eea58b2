#pragma once
// Saving the document into a project folder, opening one, and starting a new
// project: the two keyed writes of the client services, the project file's
// writer and reader, the setup copy, and the last-project and recent-projects
// preferences.
//
// An open reads and checks the whole project before it empties the document:
// the file, its sections, its setup folder and the setup files its devices
// read. A damaged or foreign project is refused with the document as it was.
// A failure after that (the copy into the working folder, a component that
// refuses its section) leaves the document untitled (no project path), so
// that the next save has to ask for a folder instead of writing over the
// project it came from. A memory whose file the setup folder lacks keeps its
// defaults: the open goes ahead, says so (openNotice) and leaves the project
// modified, so that the next save writes the file.
//
// Runs on the thread that calls the document, inside the client services'
// Set; it opens no transaction.

#include "ComStreams.h"
#include "KXRecords.h"
#include "ProjectFile.h"
#include "SharedGuids.h"

#include <QDomElement>
#include <QString>

class KXDoc;
class KXDocCore;

class ProjectStore {
public:
    explicit ProjectStore(KXDoc& doc);

    // The keyed writes: `input` is a tagKXSTR with the folder ("/"-separated);
    // an empty folder opens a new project. An open refused before the
    // document was emptied gives DocResult::OpenRefused or
    // DocResult::SetupOfAnotherFile, any later failure E_FAIL.
    HRESULT requestSave(const tagKXSTR* input);
    HRESULT requestOpen(const tagKXSTR* input, bool setupAsItIs = false);

    // S_OK, E_FAIL, or E_UNEXPECTED when the previous setup copy cannot be
    // moved aside. A failure once the project file is written leaves the new
    // setup copy beside the old one for the next open to put in place.
    HRESULT saveProject(const QString& folder);
    // The project as saveProject writes it (the same crash-safe steps), into
    // a recovery copy: the project keeps its own folder, its changes stay
    // unsaved and the copy is not remembered among the recent projects.
    HRESULT saveRecoveryCopy(const QString& folder);
    HRESULT requestRecoveryCopy(const tagKXSTR* input);
    // After a recovery copy was opened: the project is the one of `folder`
    // (empty for an untitled one) again, with its changes unsaved.
    void adoptRecoveredProject(const QString& folder);
    // S_OK; DocResult::OpenRefused or DocResult::SetupOfAnotherFile with the
    // document as it was; E_FAIL once the document was emptied. With
    // `setupAsItIs` a setup folder saved with another project file is taken.
    // openFailure() then says why.
    HRESULT openProject(const QString& folder, bool setupAsItIs = false);
    // Why the last open of this store failed: the file or folder, ": " and
    // the reason; empty when it succeeded.
    [[nodiscard]] const QString& openFailure() const { return m_failure; }
    // What the user is to know of the last open of this store that
    // succeeded: a line per memory file it missed, whose memory then holds
    // its defaults (the project then counts as modified); empty otherwise.
    [[nodiscard]] const QString& openNotice() const { return m_notice; }
    void newProject();

    // The document text, with the components' sections, into an empty memory stream.
    HRESULT writeProjectText(IStream* stream);
    // Every section of a parsed project file into the emptied document; the
    // file has passed ProjectFile::checkFrame, which gave `version`.
    HRESULT readProject(const QDomElement& root, const QString& version, QString* error = nullptr);
    // The fix-up of older files' amplifier settings after a read.
    void upgradeProject(const QString& version);

    // The last-project preference and the eight recent-project slots.
    void rememberProject(const QString& folder);
    void setLastProject(const QString& text);

private:
    // The project file and its setup copy written into the folder.
    HRESULT writeProjectInto(const QString& folder);
    HRESULT loadSection(IPersistStream* component, const QDomElement& section);
    // Whether every section of the file has a reader here; checked before the
    // document is emptied.
    bool checkSections(const QDomElement& root, QString& error) const;
    // Whether the devices' setup files in the project's setup copy are ones
    // the read takes.
    bool checkSetupFiles(const QDomElement& root, const QString& setupCopy, QString& error) const;
    // What differs between the project file and a setup folder saved with
    // another: their times, and the devices of which only one holds data.
    static QString setupMismatch(const QString& projectFile, const QDomElement& root);
    // The lines of openNotice for the memory files readMemFiles missed
    // (paths in the working setup folder), each naming the file in the
    // project's setup copy and the device; each line is logged.
    QString missingFilesNotice(const QDomElement& root, const QString& setupCopy, const QStringList& missing) const;
    // Records and logs why the open failed; gives `result`.
    HRESULT failOpen(const QString& what, const QString& why, HRESULT result = DocResult::OpenRefused);
    // What KXDoc::prepareWorkingFolder does, except that the working setup
    // folder stays for the copy to bring level.
    void prepareWorkingFolder();
    void resetDocument();
    // Announces the current area and user; false when they cannot be read.
    bool notifyCurrentState();
    // The component that reads and writes the section; null for a section
    // of the document's own or without a component.
    [[nodiscard]] IPersistStream* componentOf(ProjectFile::Section section) const;
    [[nodiscard]] QString workingSetup() const;

    KXDoc& m_doc;
    QString m_failure;
    QString m_notice;
};
