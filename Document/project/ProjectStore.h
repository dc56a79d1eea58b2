#pragma once
// Saving the document into a project folder, opening one, and starting a new
// project: the two keyed writes of the client services, the project file's
// writer and reader, the setup copy, and the last-project and recent-projects
// preferences.
//
// An open reads and checks the whole project before it empties the document:
// the file, its sections, its setup folder and the setup files its devices
// read. A damaged or foreign project is refused with the document as it was.
// What cannot be checked before (the copy into the working folder, a
// component that refuses its section, a memory engine that cannot be made)
// fails once the open project is let go: that project is kept aside until
// the open has succeeded (its text as a save writes it, and its working setup
// folder) and is put back on such a failure, refused as before. Only where
// it cannot be put back is the document left untitled (no project path), so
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
#include <QHash>
#include <QString>

class KXDoc;
class KXDocCore;

class ProjectStore {
public:
    explicit ProjectStore(KXDoc& doc);

    // The keyed writes: `input` is a tagKXSTR with the folder ("/"-separated);
    // an empty folder opens a new project. An open that leaves the open
    // project as it was gives DocResult::OpenRefused or
    // DocResult::SetupOfAnotherFile, one that lost it E_FAIL.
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
    // document as it was (or put back as it was); E_FAIL when the document
    // was emptied and the project that was open cannot be put back. With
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

    // The document text, with the components' sections, into an empty memory
    // stream; the memories' files are written into the working setup folder
    // as they stand. `clearDirty` goes to the components' Save.
    HRESULT writeProjectText(IStream* stream, BOOL clearDirty = TRUE);
    // Every section of a parsed project file into the emptied document; the
    // file has passed ProjectFile::checkFrame, which gave `version`. Each
    // section, and each device of the device map, leaves `root` once it is
    // read (docxml::ReadElements::Release).
    HRESULT readProject(const QDomElement& root, const QString& version, QString* error = nullptr);
    // The fix-up of older files' amplifier settings after a read.
    void upgradeProject(const QString& version);

    // The last-project preference and the eight recent-project slots.
    void rememberProject(const QString& folder);
    void setLastProject(const QString& text);

private:
    // The open project while an open replaces it.
    struct PreviousProject {
        QByteArray text;
        QString path;
        // Its working setup folder, renamed beside the new one; empty when
        // it could not be kept.
        QString setupAside;
        bool modified = false;
    };
    // Keeps the open project aside just before the open lets it go; false
    // (and nothing kept) when its text or its setup folder cannot be.
    bool keepPrevious(PreviousProject& previous);
    // After a failed open: the project kept aside back in the emptied
    // document, false when it cannot be. Either way nothing stays aside.
    bool restorePrevious(PreviousProject& previous);
    // The open failed after the let-go for `why`: the previous project is put
    // back (DocResult::OpenRefused) or, where it cannot be, the document is
    // left untitled (E_FAIL).
    HRESULT failAfterLetGo(PreviousProject& previous, const QString& what, const QString& why);
    // The sections in document order, without the fix-up of older files,
    // released as readProject releases them.
    HRESULT readSections(const QDomElement& root, QString* error);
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
    // Who the memory folders Devs/<device>/<amplifier>/<memory> belong to,
    // as the user knows them: taken from the project file before the read,
    // which lets go of the devices' elements as it takes them.
    struct MemoryOwners {
        bool anyDevice = false;
        // The device folder's number -> the device's label (its ID without one).
        QHash<QString, QString> devices;
        // "<device folder>/<amplifier folder>" -> the label of an amplifier
        // other than the device's own common one.
        QHash<QString, QString> amps;
    };
    static MemoryOwners memoryOwnersOf(const QDomElement& root);
    // The lines of openNotice for the memory files readMemFiles missed or
    // could not load (paths in the working setup folder), each naming the
    // file in the project's setup copy and the device, and for a device map
    // that names no device while the setup copy holds devices' data; each
    // line is logged.
    QString openNoticeOf(const MemoryOwners& owners, const QString& setupCopy, const QStringList& missing,
                         const QStringList& damaged) const;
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
