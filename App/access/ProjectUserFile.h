#pragma once
// The project file of a project folder, read for its users before the
// project is opened: the folder's newest "*.tnp", which the open reads; in a
// folder without one "<folder>/<folder's own name>.tnp", "tnp.tnp" for a
// folder without a name of its own, as the document names it when it saves.

#include "KXRecords.h"

#include <QString>

class ProjectUserFile {
public:
    explicit ProjectUserFile(const QString& folder);

    [[nodiscard]] const QString& path() const { return m_path; }
    // The users (GUID, name, password; Security 0) and the auto log-on user
    // and flags of the file. users is replaced only on success; the caller
    // frees it with freeUserRecords. False when the file is no readable
    // project file.
    bool readUsers(tagKXUESRS& users, GUID& autoLogOnId, DWORD& autoLogOnFlags) const;

private:
    QString m_path;
};
