#pragma once
// Saving the document into a project folder, opening one, and starting a new
// project: the two keyed writes of the client services, the project file's
// writer and reader, the setup copy, and the last-project and recent-projects
// preferences.
//
// An open reads and checks the whole file before it empties the document: a
// damaged or foreign file is refused with the document as it was. A failure
// after that leaves the document untitled (no project path), so that the next
// save has to ask for a folder instead of writing over the project it came from.
//
// Runs on the thread that calls the document, inside the client services'
// Set; it opens no transaction.

#include "ComStreams.h"
#include "KXRecords.h"
#include "ProjectFile.h"

#include <QDomElement>
#include <QString>

class KXDoc;
class KXDocCore;

class ProjectStore {
public:
    explicit ProjectStore(KXDoc& doc);

    // The keyed writes: `input` is a tagKXSTR with the folder ("/"-separated);
    // an empty folder opens a new project. Every failure of an open is E_FAIL.
    HRESULT requestSave(const tagKXSTR* input);
    HRESULT requestOpen(const tagKXSTR* input);

    // S_OK, E_FAIL, or E_UNEXPECTED when the previous setup copy cannot be
    // moved aside. A failure once the project file is written leaves the new
    // setup copy beside the old one for the next open to put in place.
    HRESULT saveProject(const QString& folder);
    // S_OK, E_FAIL or E_OUTOFMEMORY.
    HRESULT openProject(const QString& folder);
    void newProject();

    // The document text, with the components' sections, into an empty memory stream.
    HRESULT writeProjectText(IStream* stream);
    // Every section of a parsed project file into the emptied document; the
    // file has passed ProjectFile::checkFrame, which gave `version`.
    HRESULT readProject(const QDomElement& root, const QString& version);
    // The fix-up of older files' amplifier settings after a read.
    void upgradeProject(const QString& version);

    // The last-project preference and the eight recent-project slots.
    void rememberProject(const QString& folder);
    void setLastProject(const QString& text);

private:
    HRESULT loadSection(IPersistStream* component, const QDomElement& section);
    // Whether every section of the file has a reader here; checked before the
    // document is emptied.
    bool checkSections(const QDomElement& root, QString& error) const;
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
};
