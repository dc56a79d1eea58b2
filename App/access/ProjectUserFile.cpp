#include "ProjectUserFile.h"

#include "ProjectLogin.h"

#include <QDir>

ProjectUserFile::ProjectUserFile(const QString& folder)
{
    // The file the open will read, so that the users offered are that
    // project's even after its folder was renamed.
    QString name = newestProjectBaseName(folder);
    if (name.isNull())
        name = QDir(folder).dirName();
    if (name.isEmpty())
        name = QStringLiteral("tnp");
    m_path = folder + QLatin1Char('/') + name + QStringLiteral(".tnp");
}

bool ProjectUserFile::readUsers(tagKXUESRS& users, GUID& autoLogOnId, DWORD& autoLogOnFlags) const
{
    return readProjectLogin(m_path, users, &autoLogOnId, &autoLogOnFlags);
}
